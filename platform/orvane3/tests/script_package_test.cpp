// The example scripts packed into one package file load and trade like the
// loose files.

#include "EngineTestHost.h"
#include "EngineTestLoad.h"

#include "orvane3/PackageLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace orvane3 {
namespace {

using testing::TestHost;
using testing::TickFeed;

// Returns the whole file as one string.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ScriptPackage, ExampleStrategiesRunFromAPackage) {
    // mkdtemp fills in the XXXXXX in tmpl itself, so tmpl then holds the new directory's name.
    char tmpl[] = "/tmp/orvane3_pkg_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string pkg = dir + "/examples.pkg";
    {
        // The block scope closes and flushes the stream before the loader reads the package.
        std::ofstream out(pkg);
        out << "ORVANE-PACKAGE 1\nName: examples\n";
        struct Entry {
            const char* path;
            const char* type;
        } entries[] = {{"indicators/standard/sma.lua", "indicator"},
                       {"strategies/standard/ma_cross.lua", "strategy"},
                       {"strategies/standard/ma_cross.js", "strategy"}};
        for (const Entry& e : entries) {
            // Each entry is a "=== FILE <path>" header with a Type line, a "---" separator, then
            // the example's text. "=== END" closes the package.
            out << "=== FILE " << e.path << "\nType: " << e.type << "\n---\n"
                << readFile(testing::examples(e.path));
        }
        out << "=== END\n";
    }
    ObjRef<TestHost> host(new TestHost);
    OrvaneManager* manager = OrvaneManager::createInstance(nullptr);
    manager->createDomain("main", "main");
    ObjRef<FileSystemAccessor> accessor(new FileSystemAccessor);
    ObjRef<FileSystemMetadataProvider> meta(new FileSystemMetadataProvider(LANGUAGE_LUA, OBJECT_STRATEGY));
    // The accessor is rooted at the temporary directory that holds the package.
    ASSERT_TRUE(accessor->init(dir.c_str(), meta.get(), nullptr));
    ObjRef<package::IPackageLoader> loader(package::PackageLoaderFactory::createPackageLoader());
    LoadMetadata metadata(host.get(), "en");
    IError* error = nullptr;
    ASSERT_TRUE(loader->load(manager, nullptr, accessor.get(), pkg.c_str(), &metadata, &error))
        << (error ? error->text() : "");

    ObjRef<IProfiles> strategies(manager->getStrategyProfiles(nullptr));
    for (const char* id : {"MA_CROSS", "MA_CROSS_JS"}) {
        IProfile* p = strategies->find(id);
        ASSERT_NE(p, nullptr) << id;
        // Position 0 means the source path starts with the package path followed by the entry's
        // path inside it.
        EXPECT_EQ(std::string(p->sourcePath()).find(pkg + "/strategies/standard/ma_cross."), 0u)
            << p->sourcePath();
        ObjRef<IParameterSet> params(p->createParameters());
        params->find("Fast")->setInt(2);
        params->find("Slow")->setInt(4);
        TickFeed feed;
        ObjRef<IStrategyInstance> inst(p->as<IStrategyProfile>()->createInstance(
            host.get(), feed.bid.get(), feed.ask.get(), params.get(), &error));
        ASSERT_TRUE(inst && inst->prepare(&error)) << (error ? error->text() : "");
        // The host is shared by both strategies, so only the orders added during this run are
        // counted.
        size_t before = host->terminal->orders.size();
        // Five flat prices, then a rise, must produce exactly one order, and it must be a buy.
        for (double price : {1.0, 1.0, 1.0, 1.0, 1.0, 1.1, 1.2, 1.3}) {
            feed.add(price);
            ASSERT_TRUE(inst->update(&error)) << (error ? error->text() : "");
        }
        ASSERT_EQ(host->terminal->orders.size(), before + 1) << id;
        EXPECT_EQ(host->terminal->orders.back().fields[1], "BuySell=B");
    }
    manager->release();
    // The package is removed first, because rmdir only removes an empty directory.
    std::remove(pkg.c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace orvane3
