#include "runutil/BlockingQueue.h"

#include "runutil/IThreadEvent.h"

// The one queue the system uses, compiled once.
template class BlockingQueue<IThreadEvent>;
