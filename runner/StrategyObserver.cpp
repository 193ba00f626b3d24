/*
 * Gives the observer interface its one out-of-line definition, the virtual destructor.
 */
#include "runner/StrategyObserver.h"

StrategyObserver::~StrategyObserver() = default;
