#pragma once
// The operating-system services a script may ask for through the engine. The engine
// owns the interface and its process-wide instance (initInst/getInst); the system only
// supplies its own implementation, so both sides name the same class.
#include "orvane3/OSProvider.h"

using OSProvider = orvane3::OSProvider;
