#pragma once
// Helpers of the archive tests: a scratch archive folder, a task callback that
// records what the library's thread told it, and polling with a deadline.

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zeph/Zeph.h"

namespace zeph {
namespace testing {

// A fresh folder under /tmp, removed with everything in it.
class ScratchArchive {
public:
    ScratchArchive() {
        std::string tmpl = "/tmp/zeph-test-XXXXXX";
        if (mkdtemp(&tmpl[0])) path_ = tmpl;
    }
    ~ScratchArchive() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchArchive(const ScratchArchive&) = delete;
    ScratchArchive& operator=(const ScratchArchive&) = delete;

    const std::string& path() const { return path_; }
    // Writes `content` to the file at `relative` (folders made as needed).
    void write(const std::string& relative, const std::string& content) const {
        std::filesystem::path p = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::trunc);
        out << content;
    }
    void remove(const std::string& relative) const {
        std::filesystem::remove(std::filesystem::path(path_) / relative);
    }

private:
    std::string path_;
};

inline const char* exampleArchive() { return VELMAR_SOURCE_DIR "/examples/archive"; }

// Polls `done` until it holds or 10 s have passed (sanitizer builds on a loaded machine are slow).
inline bool waitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records every call; `onCall` (if set) runs inside the callback, on the
// library's thread.
class RecordingCallback : public IZephTaskCallback {
public:
    enum Outcome { NONE, COMPLETED, FAILED, CANCELLED };

    long addRef() override { return ++refs_; }
    long release() override {
        long left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    void onTaskFailed(IZephTask* task, IZephError* error) override {
        record(task, FAILED, error ? error->getText() : "");
        if (error) error->release();
    }
    void onTaskCompleted(IZephTask* task) override { record(task, COMPLETED, ""); }
    void onTaskCanceled(IZephTask* task) override { record(task, CANCELLED, ""); }

    int calls() const {
        std::lock_guard<std::mutex> lock(mu_);
        return static_cast<int>(outcomes_.size());
    }
    Outcome outcome(int i = 0) const {
        std::lock_guard<std::mutex> lock(mu_);
        return i < static_cast<int>(outcomes_.size()) ? outcomes_[i] : NONE;
    }
    std::string text() const {
        std::lock_guard<std::mutex> lock(mu_);
        return text_;
    }
    bool calledOnThisThread() const {
        std::lock_guard<std::mutex> lock(mu_);
        return thread_ == std::this_thread::get_id();
    }
    // Waits for the first outcome.
    bool waitFinished() const { return waitUntil([this] { return calls() > 0; }); }

    std::function<void(IZephTask*)> onCall;

private:
    ~RecordingCallback() override = default;
    void record(IZephTask* task, Outcome o, const std::string& text) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            outcomes_.push_back(o);
            text_ = text;
            thread_ = std::this_thread::get_id();
        }
        if (onCall) onCall(task);
    }

    std::atomic<long> refs_{1};
    mutable std::mutex mu_;
    std::vector<Outcome> outcomes_;
    std::string text_;
    std::thread::id thread_;
};

// A gate the library thread can be held at: `hold` blocks until `open`.
class Gate {
public:
    void hold() {
        std::unique_lock<std::mutex> lock(mu_);
        held_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
    }
    bool waitHeld() {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mu_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool held_ = false;
    bool open_ = false;
};

// Holds one reference to a library object.
template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* owned) : p(owned) {}
    ~Ref() { if (p) p->release(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
    T** out() { if (p) p->release(); p = nullptr; return &p; }
};

// Runs one instruments update to its end; answers the outcome and its text.
inline RecordingCallback::Outcome updateInstruments(IZeph* client, std::string* text = nullptr) {
    RecordingCallback* cb = new RecordingCallback();
    Ref<IZephError> error;
    Ref<IZephTask> task(client->createUpdateInstrumentsTask(cb, error.out()));
    RecordingCallback::Outcome result = RecordingCallback::NONE;
    if (task.get() && client->executeTask(task.get(), nullptr) && cb->waitFinished()) {
        result = cb->outcome();
        if (text) *text = cb->text();
    }
    cb->release();
    return result;
}

}  // namespace testing
}  // namespace zeph
