// The cost of one strategy update: append a tick to the tick storage and
// update a trivial strategy (Lua, JavaScript), and the example moving-average
// crossover for comparison. Built, not run by CI:
//   build/bench/engine_update --benchmark_min_time=1

#include "platform/orvane3/tests/EngineTestHost.h"

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/OrvaneManager.h"
#include "orvane3/TickPriceStorage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace orvane3;

// Trivial Lua strategy: update() does one comparison and one increment. runStrategy finds it by
// the id TRIVIAL_LUA, and its Level default of 1.5 sits mid-range of the prices Feed produces.
const char* kLua =
    "strategy = { id = 'TRIVIAL_LUA', parameters = { { id = 'Level', type = 'double', default = 1.5 } } }\n"
    "local above = 0\n"
    "function update()\n"
    "    if bid:close(-1) > params.Level then above = above + 1 end\n"
    "end\n";

// JavaScript twin of kLua with the same Level parameter, found by the id TRIVIAL_JS.
const char* kJs =
    "var strategy = { id: 'TRIVIAL_JS', parameters: [ { id: 'Level', type: 'double', default: 1.5 } ] };\n"
    "var above = 0;\n"
    "function update() {\n"
    "    if (bid.close(-1) > params.Level) above++;\n"
    "}\n";

// The project folder: this file lies in its bench/ folder.
std::string sourceRoot() {
    // Uses the compile-time path of this file, e.g. "/src/proj/bench/engine_update.cpp" gives
    // "/src/proj".
    std::string f = __FILE__;
    size_t cut = f.rfind("/bench/");
    // Without "/bench/" in the path it falls back to ".", so the examples are then looked up from
    // the working directory.
    return cut == std::string::npos ? "." : f.substr(0, cut);
}

// One engine with the trivial strategies and the examples, made once.
struct Engine {
    Engine() {
        char tmpl[] = "/tmp/orvane3_bench_XXXXXX";
        // mkdtemp rewrites tmpl in place with the created name; on failure the files go straight
        // into /tmp.
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        std::ofstream(dir + "/trivial.lua") << kLua;
        std::ofstream(dir + "/trivial.js") << kJs;
        // The host is made before any load() because LoadMetadata takes host.get().
        host.reset(new testing::TestHost);
        manager = OrvaneManager::createInstance(nullptr);
        load(dir, LANGUAGE_LUA, OBJECT_STRATEGY);
        load(dir, LANGUAGE_JAVASCRIPT, OBJECT_STRATEGY);
        const std::string examples = sourceRoot() + "/examples/";
        load(examples + "indicators/standard", LANGUAGE_LUA, OBJECT_INDICATOR);
        load(examples + "strategies/standard", LANGUAGE_LUA, OBJECT_STRATEGY);
    }
    ~Engine() {
        manager->release();
        std::remove((dir + "/trivial.lua").c_str());
        std::remove((dir + "/trivial.js").c_str());
        rmdir(dir.c_str());
    }
    // Each call loads every file of the language's masks in folder into a domain made by
    // createDomain; errors are released and dropped, so a failed load only shows later as
    // "strategy not loaded".
    void load(const std::string& folder, int language, int type) {
        ObjRef<FileSystemAccessor> accessor(new FileSystemAccessor);
        ObjRef<FileSystemMetadataProvider> meta(new FileSystemMetadataProvider(language, type));
        IError* error = nullptr;
        accessor->init(folder.c_str(), meta.get(), &error);
        ObjRef<IFileEnumerator> files(accessor->enumerator(EnumNames::languageMasks(language), false, &error));
        LoadMetadata metadata(host.get(), "en");
        // files is null when init or enumeration failed, e.g. for an absent folder.
        if (files)
            manager->loadIntoDomain(manager->createDomain("main", "main"), accessor.get(), files.get(),
                                    &metadata, &error);
        if (error) error->release();
    }

    std::string dir;
    ObjRef<testing::TestHost> host;
    OrvaneManager* manager;
};

Engine& engine() {
    // Function-local static: built on the first strategy benchmark, shared by the later ones,
    // destroyed at exit; BM_AppendTick never builds it.
    static Engine e;
    return e;
}

// Ticks go into a storage that keeps the last 100000.
struct Feed {
    Feed() : storage(new TickPriceStorage("bench", "EUR/USD", 5, 5, 0.0001, true, true, 0, 100000, 0)) {
        bid.reset(storage->getBidPrices());
        ask.reset(storage->getAskPrices());
    }
    void tick() {
        // The price climbs in 200 steps from 1.4 to 1.599 and then wraps, e.g. n = 100 gives 1.4 +
        // 0.2 * 0.5 = 1.5.
        double price = 1.4 + 0.2 * ((n % 200) / 200.0);
        // Ask is bid plus 0.0002, and the timestamp advances by 1/86400 per tick.
        storage->addTick(45658.0 + n / 86400.0, price, price + 0.0002, 1);
        ++n;
    }
    ObjRef<TickPriceStorage> storage;
    ObjRef<IPriceStream> bid;
    ObjRef<IPriceStream> ask;
    long n = 0;
};

void BM_AppendTick(benchmark::State& state) {
    Feed feed;
    for (auto _ : state) feed.tick();
}
BENCHMARK(BM_AppendTick);

void runStrategy(benchmark::State& state, const char* id, bool trade) {
    Engine& e = engine();
    ObjRef<IProfiles> all(e.manager->getStrategyProfiles(nullptr));
    IProfile* profile = all->find(id);
    if (!profile) {
        state.SkipWithError("strategy not loaded");
        return;
    }
    ObjRef<IParameterSet> params(profile->createParameters());
    if (IParameter* p = params->find("AllowTrade")) p->setBool(trade);
    Feed feed;
    // Fills 100 ticks before the instance is created, so prepare() and the first update see a
    // stream with history.
    for (int i = 0; i < 100; ++i) feed.tick();
    IError* error = nullptr;
    ObjRef<IStrategyInstance> inst(profile->as<IStrategyProfile>()->createInstance(
        e.host.get(), feed.bid.get(), feed.ask.get(), params.get(), &error));
    if (!inst || !inst->prepare(&error)) {
        state.SkipWithError(error ? error->text() : "no instance");
        if (error) error->release();
        return;
    }
    for (auto _ : state) {
        feed.tick();
        // Each timed iteration appends a tick and then updates, so the result includes the append
        // cost that BM_AppendTick measures alone.
        if (!inst->update(&error)) {
            state.SkipWithError(error ? error->text() : "update failed");
            break;
        }
    }
    // Releases an error left by a failed update.
    if (error) error->release();
}

void BM_LuaTrivialUpdate(benchmark::State& state) { runStrategy(state, "TRIVIAL_LUA", false); }
BENCHMARK(BM_LuaTrivialUpdate);

void BM_JsTrivialUpdate(benchmark::State& state) { runStrategy(state, "TRIVIAL_JS", false); }
BENCHMARK(BM_JsTrivialUpdate);

// Two SMA indicators (5 and 20) updated on every tick, no orders.
void BM_LuaMaCrossUpdate(benchmark::State& state) { runStrategy(state, "MA_CROSS", false); }
// MA_CROSS comes from the examples' strategies folder and relies on the indicators loaded before
// it.
BENCHMARK(BM_LuaMaCrossUpdate);

}  // namespace

BENCHMARK_MAIN();
