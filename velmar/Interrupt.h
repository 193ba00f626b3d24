#pragma once

// SIGINT. Stopping the runner takes locks and allocates, which signal context
// forbids, so the handler only records the request; the one-second monitoring loop
// of the run takes it on the main thread and stops the current runner there.

// Installed for SIGINT; the signal number is ignored.
extern "C" void exit_handler(int signal);

// True once per interrupt: answers whether one arrived since the last call. The run
// calls it once as it starts, to drop a request from before the run: an interrupt
// outside the run has no effect.
bool takeInterruptRequest();
