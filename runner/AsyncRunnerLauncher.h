#pragma once
// Runs one long runner operation (prepare or start) on a thread of its own, so the
// caller can keep watching the run meanwhile. Used for one operation, then destroyed;
// destroying it joins its thread.
//
// The caller waits until isRunning() is false before it reads getCode(); getError() is
// safe at any time.
#include "runutil/RunnerThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class Velmar;

class AsyncRunnerLauncher : public RunnerThread {
public:
    static constexpr int32_t OPERATION_NONE = 0;
    static constexpr int32_t OPERATION_PREPARE = 1;
    static constexpr int32_t OPERATION_START = 2;

    AsyncRunnerLauncher() = default;
    ~AsyncRunnerLauncher() override;

    // Not owned.
    void setRunner(Velmar* runner) { runner_ = runner; }

    // timeoutMs bounds only the start of the thread, not the runner operation (0: no
    // limit). False when the thread did not come up in time; the operation may still
    // run later on that thread.
    bool prepareRunner(int timeoutMs);
    bool startRunner(int timeoutMs);

    // The operation's result as 1 or 0; 0 until it has run.
    int getCode() const { return code_.load(); }
    std::string getError() const;

protected:
    int run() override;
    // Starts the thread; a seam for tests that need a thread that does not come up.
    virtual bool startThread(int timeoutMs);

private:
    bool launch(int32_t operation, int timeoutMs);
    void setError(const std::string& error);

    Velmar* runner_ = nullptr;
    int32_t operation_ = OPERATION_NONE;  // set before the thread starts
    std::atomic<int32_t> code_{0};
    mutable std::mutex errorMutex_;
    std::string error_;  // guarded by errorMutex_
};
