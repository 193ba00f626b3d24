// Packages: several scripts of one file load into the manager, a script error
// names the script inside the package, malformed packages are refused with
// the line at fault, and the package's accessor keeps its files read-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/OrvaneManager.h"
#include "orvane3/PackageLoader.h"
#include "package/PackageAccessor.h"
#include "package/PackageFormat.h"

using namespace orvane3;
namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(PLATFORM_TEST_DATA) + "/packages";

// Records what it is asked and answers one policy for every file.
class RecordingPermissions : public TAddRefImpl<package::IPermissionsProvider> {
public:
    // One request as received: the package name, the entry's path inside the package, and the
    // language and object type from its metadata.
    struct Call {
        std::string package, path;
        int language, type;
    };
    // Reads file without a null check, so the loader must pass metadata with every request.
    IPermissions* getPermission(const char* name, const package::FileMetadata* file) override {
        calls.push_back({name, file->path, file->language, file->objectType});
        return nullptr;   // the manager's policy
    }
    // The count is one per file asked about, and tests read entries by position (calls[0],
    // calls[2], calls[3]), so the request order is part of what is checked.
    std::vector<Call> calls;
};

class PackageTest : public ::testing::Test {
protected:
    // Order matters: the manager and its "main" domain exist before anything loads, and the
    // accessor must initialise on the packages folder or load() would have no root to resolve
    // names against.
    void SetUp() override {
        manager_ = OrvaneManager::createInstance(nullptr);
        ASSERT_NE(nullptr, manager_);
        manager_->createDomain("main", "main");
        accessor_.reset(new FileSystemAccessor());
        // Plain files default to Lua strategies; package entries instead take their type from a
        // "Type:" header and their language from a "Language:" header or, as the b.js entry below
        // shows, from the file extension.
        ObjRef<FileSystemMetadataProvider> meta(new FileSystemMetadataProvider(LANGUAGE_LUA, OBJECT_STRATEGY));
        ASSERT_TRUE(accessor_->init(kData.c_str(), meta.get(), nullptr));
        loader_.reset(package::PackageLoaderFactory::createPackageLoader());
        permissions_.reset(new RecordingPermissions());
    }
    // The loader is reset before the manager is released. manager_ is a raw pointer, so it needs
    // this explicit release, and the null check covers a SetUp that stopped before assigning it.
    void TearDown() override {
        loader_.reset();
        if (manager_) manager_->release();
    }
    // path is relative to the accessor root (e.g. "trend.pkg") or absolute, as in the malformed
    // cases. On failure *error is set, and the caller must release it.
    bool load(const std::string& path, IError** error) {
        LoadMetadata meta(nullptr, "en");
        return loader_->load(manager_, permissions_.get(), accessor_.get(), path.c_str(), &meta, error);
    }
    // Returns the ids in the manager's own order, because callers compare whole vectors; true
    // reads strategy profiles and false reads indicator profiles.
    std::vector<std::string> ids(bool strategies) {
        ObjRef<IProfiles> p(strategies ? manager_->getStrategyProfiles(nullptr)
                                       : manager_->getIndicatorProfiles(nullptr));
        std::vector<std::string> out;
        for (int i = 0; i < p->count(); ++i) out.push_back(p->get(i)->id());
        return out;
    }

    // Owned by the fixture and released by hand in TearDown, unlike the ObjRef members, which
    // release themselves.
    OrvaneManager* manager_ = nullptr;
    ObjRef<FileSystemAccessor> accessor_;
    ObjRef<package::IPackageLoader> loader_;
    ObjRef<RecordingPermissions> permissions_;
};

TEST_F(PackageTest, LoadsEveryScriptOfAPackage) {
    IError* error = nullptr;
    ASSERT_TRUE(load("trend.pkg", &error)) << (error ? error->text() : "");
    EXPECT_EQ(nullptr, error);
    // trend.pkg yields three strategies and one indicator, and the profiles keep the order of the
    // package's entries.
    EXPECT_EQ((std::vector<std::string>{"PK_CROSS", "PK_WATCH", "PK_HEART"}), ids(true));
    EXPECT_EQ(std::vector<std::string>{"PK_SMA"}, ids(false));

    ObjRef<IProfiles> strategies(manager_->getStrategyProfiles(nullptr));
    // A lower-case name finds the profile that ids() reports as "PK_CROSS".
    IProfile* cross = strategies->find("pk_cross");
    ASSERT_NE(nullptr, cross);
    // The source path treats the package file as a folder: the package path followed by the
    // entry's path inside it.
    EXPECT_EQ(kData + "/trend.pkg/strategies/pk_cross.lua", cross->sourcePath());
    EXPECT_EQ(LANGUAGE_LUA, cross->language());
    EXPECT_STREQ("main", cross->domain()->name());
    ObjRef<IParameterSet> params(cross->createParameters());
    ASSERT_TRUE(params);
    EXPECT_EQ(1, params->count());

    // every file was put to the permissions provider under the package's name
    ASSERT_EQ(4u, permissions_->calls.size());
    const RecordingPermissions::Call& first = permissions_->calls[0];
    // The package name passed on is the package's Name header, not its file name.
    EXPECT_EQ("Trend pack", first.package);
    EXPECT_EQ("indicators/pk_sma.lua", first.path);
    EXPECT_EQ(OBJECT_INDICATOR, first.type);
    EXPECT_EQ("strategies/pk_watch.lua", permissions_->calls[2].path);
    EXPECT_EQ(OBJECT_STRATEGY, permissions_->calls[2].type);
    // The fourth entry is the JavaScript strategy PK_HEART, which the lookups below confirm.
    EXPECT_EQ(LANGUAGE_JAVASCRIPT, permissions_->calls[3].language);
    ObjRef<IProfiles> again(manager_->getStrategyProfiles(nullptr));
    ASSERT_NE(nullptr, again->find("PK_HEART"));
    EXPECT_EQ(LANGUAGE_JAVASCRIPT, again->find("PK_HEART")->language());

    // loading it again refuses the identifiers already there
    error = nullptr;
    // A repeat load fails because the ids already exist, and the count staying at 3 shows that no
    // duplicate strategy was added.
    EXPECT_FALSE(load("trend.pkg", &error));
    ASSERT_NE(nullptr, error);
    error->release();
    EXPECT_EQ(3u, ids(true).size());
}

TEST_F(PackageTest, AScriptErrorNamesTheScriptInsideThePackage) {
    // A folder long enough that the Lua interpreter shortens the script's
    // name in its own message ("...<tail>:3:"): the line is found all the same.
    char tmpl[] = "/tmp/pk-XXXXXX";
    // mkdtemp rewrites the XXXXXX in tmpl in place and creates the folder, so tmpl then holds the
    // unique path.
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string top = tmpl;
    const std::string dir = top + "/packages-of-strategies-in-a-folder-with-a-long-name";
    fs::create_directories(dir);
    fs::copy_file(kData + "/broken.pkg", dir + "/b.pkg");
    // The accessor is re-pointed at the long-named folder with no metadata provider; the package's
    // own headers still supply each entry's type.
    ASSERT_TRUE(accessor_->init(dir.c_str(), nullptr, nullptr));
    IError* error = nullptr;
    EXPECT_FALSE(load("b.pkg", &error));
    ASSERT_NE(nullptr, error);
    bool named = false;
    // The error may hold several entries, so each one is checked for the script's full path inside
    // the package.
    for (int i = 0; i < error->count(); ++i) {
        if (std::string(error->file(i)) == dir + "/b.pkg/strategies/bad.lua") {
            named = true;
            EXPECT_EQ(3, error->line(i)) << error->text();   // the line within the script
        }
    }
    EXPECT_TRUE(named) << error->text();
    error->release();
    // the package's other script is loaded all the same
    EXPECT_EQ(std::vector<std::string>{"PK_GOOD"}, ids(true));
    std::error_code ec;
    // The error_code overload keeps cleanup from throwing if removal fails.
    fs::remove_all(top, ec);
}

TEST_F(PackageTest, AMissingPackageIsAFileError) {
    IError* error = nullptr;
    EXPECT_FALSE(load("absent.pkg", &error));
    ASSERT_NE(nullptr, error);
    // The stage matches that of a malformed package, but the code (6) differs from the
    // format-error code (2).
    EXPECT_EQ(2, error->stage());
    EXPECT_EQ(6, error->code());
    error->release();
}

// Gives every case an empty temporary folder and points the accessor at it, so each case writes
// its own package file there.
class MalformedPackageTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        char tmpl[] = "/tmp/orvane3-pkg-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        dir_ = tmpl;
        ObjRef<FileSystemMetadataProvider> meta(new FileSystemMetadataProvider(LANGUAGE_LUA, OBJECT_STRATEGY));
        ASSERT_TRUE(accessor_->init(dir_.c_str(), meta.get(), nullptr));
    }
    // The temporary folder is removed first, then the base TearDown releases the loader and the
    // manager.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        PackageTest::TearDown();
    }
    std::string dir_;
};

TEST_F(MalformedPackageTest, AreRefusedWithTheLineAtFault) {
    const std::string head = "ORVANE-PACKAGE 1\nName: x\n";
    const std::string ok = "strategy = { id = \"MAL_OK\", name = \"ok\" }\nfunction update() end\n";
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"no magic", "-- just a script\n" + ok, 1, "not a package"},
        {"empty file", "", 1, "not a package"},
        {"later version", "ORVANE-PACKAGE 2\n", 1, "unsupported package version"},
        {"header without colon", head + "just words\n=== END\n", 3, "Key: value"},
        {"climbing path", head + "=== FILE ../x.lua\nType: strategy\n---\n" + ok + "=== END\n", 3,
         "invalid script path"},
        {"absolute path", head + "=== FILE /etc/x.lua\nType: strategy\n---\n" + ok + "=== END\n", 3,
         "invalid script path"},
        {"same path twice",
         head + "=== FILE a.lua\nType: strategy\n---\n" + ok + "=== FILE a.lua\nType: strategy\n---\n" + ok +
             "=== END\n",
         8, "appears twice"},
        {"no type", head + "=== FILE a.lua\n---\n" + ok + "=== END\n", 3, "no \"Type:\" header"},
        {"unknown type", head + "=== FILE a.lua\nType: robot\n---\n" + ok + "=== END\n", 4, "unknown type"},
        {"unknown language", head + "=== FILE a.py\nType: strategy\nLanguage: python\n---\n" + ok + "=== END\n",
         5, "unknown language"},
        {"no language at all", head + "=== FILE a.txt\nType: strategy\n---\n" + ok + "=== END\n", 3,
         "Language:"},
        {"headers never end", head + "=== FILE a.lua\nType: strategy\n", 3, "no \"---\" line"},
        {"cut short", head + "=== FILE a.lua\nType: strategy\n---\n" + ok, 7, "cut short"},
        {"unknown marker", head + "=== FILE a.lua\nType: strategy\n---\n" + ok + "=== FIEL b.lua\n", 8,
         "expected \"=== FILE path\""},
        {"text after the end", head + "=== FILE a.lua\nType: strategy\n---\n" + ok + "=== END\nmore\n", 9,
         "after \"=== END\""},
        {"no scripts", head + "=== END\n", 1, "holds no script"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbering the files keeps every case's package on its own path, so file(0) can be
        // checked against it.
        std::string path = dir_ + "/p" + std::to_string(n++) + ".pkg";
        // The temporary stream is flushed and closed at the end of this statement, before load()
        // reads the file.
        std::ofstream(path) << c.text;
        IError* error = nullptr;
        EXPECT_FALSE(load(path, &error)) << c.what;
        ASSERT_NE(nullptr, error) << c.what;
        EXPECT_EQ(2, error->stage()) << c.what;
        // Every format fault shares stage 2 and code 2; only the line and the message tell the
        // cases apart.
        EXPECT_EQ(2, error->code()) << c.what;
        EXPECT_EQ(path, error->file(0)) << c.what;
        EXPECT_EQ(c.line, error->line(0)) << c.what << ": " << error->message(0);
        std::string message = error->message(0);
        // The message must begin with "bad_package: " (position 0) and also contain the case's own
        // phrase.
        EXPECT_EQ(0u, message.find("bad_package: ")) << c.what << ": " << message;
        EXPECT_NE(std::string::npos, message.find(c.says)) << c.what << ": " << message;
        error->release();
    }
    // nothing of a refused package is loaded
    EXPECT_TRUE(ids(true).empty());
}

TEST(PackageFormat, BodiesKeepTheirTextAndCarriageReturnsGo) {
    const std::string text =
        "ORVANE-PACKAGE 1\r\nName: crlf\r\n\r\n=== FILE s/a.lua\r\nType: strategy\r\n---\r\nline 1\r\n\r\n"
        "  line 3\r\n=== FILE b.js\r\nType: indicator\r\n---\r\n=== END\r\n";
    package::ParsedPackage parsed;
    int line = 0;
    std::string why;
    // On failure, line and why hold the faulty line and the reason.
    ASSERT_TRUE(package::parsePackage(text, parsed, line, why)) << line << ": " << why;
    EXPECT_EQ("crlf", parsed.name);
    ASSERT_EQ(2u, parsed.entries.size());
    // Carriage returns are dropped, but blank lines and leading spaces inside a body are kept, and
    // each body line ends in "\n".
    EXPECT_EQ("line 1\n\n  line 3\n", parsed.entries[0].text);
    EXPECT_EQ(7, parsed.entries[0].firstLine);
    EXPECT_EQ(LANGUAGE_JAVASCRIPT, parsed.entries[1].language);
    EXPECT_EQ(OBJECT_INDICATOR, parsed.entries[1].objectType);
    // An entry whose "---" is followed straight by "=== END" has an empty body, and its language
    // comes from the .js extension.
    EXPECT_EQ("", parsed.entries[1].text);
}

// The accessor a package's scripts get: their own files read-only, others
// through the outer accessor from the application folder, no way out.
TEST(PackageAccessorTest, ServesItsFilesAndDelegatesTheRest) {
    char tmpl[] = "/tmp/orvane3-pkgacc-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    const std::string dir = tmpl;
    // app is the application folder; secret.txt sits one level above it, outside that folder.
    fs::create_directories(dir + "/app");
    std::ofstream(dir + "/app/data.csv") << "1,2\n";
    std::ofstream(dir + "/secret.txt") << "s\n";
    ObjRef<FileSystemAccessor> outer(new FileSystemAccessor());
    ASSERT_TRUE(outer->init((dir + "/app").c_str(), nullptr, nullptr));

    package::ParsedPackage parsed;
    int line = 0;
    std::string why;
    ASSERT_TRUE(package::parsePackage(
        "ORVANE-PACKAGE 1\n=== FILE s/a.lua\nType: strategy\n---\nreturn 1\n"
        "=== FILE i/b.lua\nType: indicator\n---\nreturn 2\n=== END\n",
        parsed, line, why));
    // p.pkg is never written to disk; the accessor serves its entries from parsed.
    const std::string pkgPath = dir + "/app/p.pkg";
    ObjRef<package::PackageAccessor> acc(new package::PackageAccessor(pkgPath, parsed, outer.get(), dir + "/app"));

    char buf[4096];
    // A relative name resolves against the asking script's folder inside the package, so
    // s/../i/b.lua becomes the i/b.lua entry.
    ASSERT_TRUE(acc->resolvePath((pkgPath + "/s/a.lua").c_str(), "../i/b.lua", buf, sizeof buf));
    EXPECT_EQ(pkgPath + "/i/b.lua", buf);
    // A name that is not a package entry falls through to the application folder.
    ASSERT_TRUE(acc->resolvePath((pkgPath + "/s/a.lua").c_str(), "data.csv", buf, sizeof buf));
    EXPECT_EQ(dir + "/app/data.csv", buf);
    EXPECT_FALSE(acc->resolvePath((pkgPath + "/s/a.lua").c_str(), "../secret.txt", buf, sizeof buf));
    // Refused even though dir/secret.txt exists, because it lies outside the application folder.
    EXPECT_FALSE(acc->resolvePath((pkgPath + "/s/a.lua").c_str(), "../../../secret.txt", buf, sizeof buf));

    EXPECT_TRUE(acc->exists((pkgPath + "/i/b.lua").c_str()));
    EXPECT_TRUE(acc->exists("data.csv"));
    EXPECT_FALSE(acc->exists("none.csv"));
    ObjRef<IFile> f(acc->open((pkgPath + "/s/a.lua").c_str(), OPEN_EXISTING, ACCESS_READ, DATA_TEXT, nullptr));
    ASSERT_TRUE(f);
    std::string text;
    // readLine returns the line without its newline, and the next call fails at the end of the
    // body.
    ASSERT_TRUE(f->readLine(text, nullptr));
    EXPECT_EQ("return 1", text);
    EXPECT_FALSE(f->readLine(text, nullptr));
    IError* error = nullptr;
    EXPECT_FALSE(f->write("x", 1, &error));
    ASSERT_NE(nullptr, error);
    error->release();
    error = nullptr;
    // Package entries cannot be opened for writing; the refusal comes with error code 7.
    EXPECT_EQ(nullptr, acc->open((pkgPath + "/s/a.lua").c_str(), OPEN_CREATE, ACCESS_WRITE, DATA_TEXT, &error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(7, error->code());
    error->release();
    ObjRef<IFile> data(acc->open("data.csv", OPEN_EXISTING, ACCESS_READ, DATA_TEXT, nullptr));
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->readLine(text, nullptr));
    EXPECT_EQ("1,2", text);

    ObjRef<IFileEnumerator> all(acc->enumerator("*.lua", true, nullptr));
    ASSERT_TRUE(all);
    // The recursive search finds both entries, with i/b.lua first.
    ASSERT_EQ(2, all->count());
    EXPECT_EQ(pkgPath + "/i/b.lua", all->path(0));
    ObjRef<IFileEnumerator> top(acc->enumerator("*.lua", false, nullptr));
    // The non-recursive search finds nothing, because both entries sit in subfolders.
    EXPECT_EQ(0, top->count());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
