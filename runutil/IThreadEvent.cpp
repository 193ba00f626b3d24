/*
 * Logs each event's destruction and lets the default release delete it.
 */
#include "runutil/IThreadEvent.h"

#include "runutil/Logging.h"

IThreadEvent::~IThreadEvent() { LOG_DEBUG("deleted event  " << static_cast<const void*>(this)); }

void IThreadEvent::release() { delete this; }
