/*
 * Lets the runner tests check what was reported and steer each hook's outcome, and adds two
 * helpers: one polls for a condition and one counts log lines. RecordingObserver turns each report
 * into an ObserverCall under a mutex, because reports come from launcher and loop threads as well
 * as the test thread. ScriptedRunner overrides the three Velmar hooks with answers a test can set,
 * and keeps the codes its stop hook receives.
 */
#pragma once
// Test doubles shared by the runner tests: an observer that records every report and a
// runner whose hooks answer as a test tells them.
#include "runner/StrategyObserver.h"
#include "runner/Velmar.h"
#include "runutil/LogCapture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One recorded report. For onAsyncFinished, status holds the cookie and text holds the details.
struct ObserverCall {
    std::string op;
    std::string runId;
    int32_t status = 0;
    bool hasText = false;  // false when the text argument was null
    std::string text;
    std::string name;
    int32_t type = 0;
};

class RecordingObserver : public StrategyObserver {
public:
    void onStarted(const char* runId, const char* name, int32_t type, int32_t status) override {
        ObserverCall c = make("onStarted", runId, status, nullptr);
        // A null name is stored as "<null>", so it stays distinct from an empty one.
        c.name = name ? name : "<null>";
        c.type = type;
        add(c);
    }
    void onFinished(const char* runId, int32_t status, const char* message) override {
        add(make("onFinished", runId, status, message));
    }
    void onUpdating(const char* runId) override { add(make("onUpdating", runId, 0, nullptr)); }
    void onUpdated(const char* runId, const char* error) override { add(make("onUpdated", runId, 0, error)); }
    void onError(const char* runId, int32_t status, const char* error) override {
        add(make("onError", runId, status, error));
    }
    // The result flag and operation type are dropped; only the id, cookie and details are kept.
    void onAsyncFinished(const char* id, int32_t cookie, bool, const char* details, int32_t) override {
        add(make("onAsyncFinished", id, cookie, details));
    }
    void onPing(const char* runId) override { add(make("onPing", runId, 0, nullptr)); }
    // Group, parameter and tag calls are accepted and not recorded, so they never appear in
    // calls().
    void beginGroup(const char*, bool) override {}
    void endGroup(const char*) override {}
    void expandParameter(const char*, const char*, const char*, int32_t, bool, const char*, const char*, const char*,
                         const std::vector<std::string>&) override {}
    void writeTag(const char*, const char*, int32_t) override {}

    // Returns a copy taken under the lock, so a test may iterate it while other threads keep
    // reporting.
    std::vector<ObserverCall> calls() const {
        std::lock_guard<std::mutex> g(mu_);
        return calls_;
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const ObserverCall& c : calls()) out.push_back(c.op);
        return out;
    }

private:
    // A null runId becomes "<null>", and null text becomes empty with hasText false, so a test can
    // still tell a null message from an empty one.
    static ObserverCall make(const char* op, const char* runId, int32_t status, const char* text) {
        ObserverCall c;
        c.op = op;
        c.runId = runId ? runId : "<null>";
        c.status = status;
        c.hasText = text != nullptr;
        c.text = text ? text : "";
        return c;
    }
    void add(const ObserverCall& c) {
        std::lock_guard<std::mutex> g(mu_);
        calls_.push_back(c);
    }

    mutable std::mutex mu_;
    std::vector<ObserverCall> calls_;  // guarded by mu_
};

// A runner whose hooks answer what the test sets; it records the codes given to _stop.
class ScriptedRunner : public Velmar {
public:
    // Atomic because a test may set these while a launcher thread reads them inside the hooks.
    std::atomic<bool> prepareOk{true};
    std::string prepareError = "no_instrument";
    std::atomic<bool> startOk{true};
    std::string startError = "start_refused";
    // Runs inside _prepare when set, on the preparing thread.
    std::function<void(ScriptedRunner&)> duringPrepare;

    bool _prepare(std::string& error) override {
        // Runs before prepareOk is read, so the callback can hold the preparation or call fail on
        // the runner before the hook answers.
        if (duringPrepare) duringPrepare(*this);
        if (prepareOk) return true;
        error = prepareError;
        return false;
    }
    bool _start(std::string& error) override {
        if (startOk) return true;
        error = startError;
        return false;
    }
    // Always succeeds. Each call appends its code, so a test can count how often Velmar reached
    // the hook and with what.
    bool _stop(std::string&, int32_t code) override {
        std::lock_guard<std::mutex> g(mu_);
        stopCodes_.push_back(code);
        return true;
    }
    std::vector<int32_t> stopCodes() const {
        std::lock_guard<std::mutex> g(mu_);
        return stopCodes_;
    }
    using Velmar::setFullName;
    using Velmar::setType;

private:
    mutable std::mutex mu_;
    std::vector<int32_t> stopCodes_;  // guarded by mu_
};

// Polls until cond() holds or the deadline passes; answers the last cond().
inline bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        // On timeout cond is checked once more, so a condition that turned true during the last
        // sleep still counts.
        if (std::chrono::steady_clock::now() > deadline) return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Captured log lines of one level that contain the text.
inline int countAt(const LogCaptureForTesting& log, int level, const std::string& text) {
    int n = 0;
    // Counts lines whose level matches exactly and whose message contains the text, so the same
    // message at another level is not counted.
    for (const LogCaptureForTesting::Line& l : log.lines())
        if (l.level == level && l.message.find(text) != std::string::npos) ++n;
    return n;
}
