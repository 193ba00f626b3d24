#pragma once
// The archive client: a cache directory read on demand, and one library
// thread per client for its tasks (started by the first executed task).

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ClientCore.h"
#include "zeph/Zeph.h"

namespace zeph {

class ZephClient : public IZeph {
public:
    ZephClient(std::string host, int port, std::string cachePath);

    long addRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    long release() override;

    IZephInstruments* getInstruments(IZephError** error) override;
    IZephTimeframes* getTimeframes() override;
    bool areInstrumentsUpdated(IZephError** error) override;
    IZephTask* createUpdateInstrumentsTask(IZephTaskCallback* callback,
                                           IZephError** error) override;
    bool executeTask(IZephTask* task, IZephError** error) override;
    void cancelTask(IZephTask* task) override;
    IZephBars* getBars(const char* instrument, const char* timeframe, double from, double to,
                       IZephError** error) override;

    const char* getHost() const override { return host_.c_str(); }
    int getPort() const override { return port_; }
    const char* getCachePath() const override { return core_->cachePath.c_str(); }

private:
    ~ZephClient() override;
    // The client's task of `task`, or null for a foreign one.
    ArchiveTask* ownTask(IZephTask* task) const;
    void startThread();

    std::atomic<long> refs_{1};
    const std::string host_;
    const int port_;
    const std::shared_ptr<ClientCore> core_;
    std::mutex threadMu_;
    std::thread thread_;   // GUARDED_BY threadMu_
};

}  // namespace zeph
