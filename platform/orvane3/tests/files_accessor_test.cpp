// The disk file accessor: resolvePath as the sandbox gate (no way out of its
// folders by "..", absolute paths or links), enumerator masks, exists/open
// errors, reading and writing through IFile, and the default OS provider.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orvane3/FileSystemAccessor.h"
#include "orvane3/OSProvider.h"

using namespace orvane3;
namespace fs = std::filesystem;

namespace {

class AccessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvane3-files-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        top_ = tmpl;
        root_ = top_ + "/root";
        fs::create_directories(root_ + "/sub/deeper");
        fs::create_directories(top_ + "/outside");
        fs::create_directories(top_ + "/root2");
        write(root_ + "/a.lua", "return 1\n");
        write(root_ + "/b.js", "1;\n");
        write(root_ + "/notes.txt", "x\n");
        write(root_ + "/.hidden.lua", "x\n");
        write(root_ + "/sub/c.lua", "x\n");
        write(root_ + "/sub/deeper/d.lua", "x\n");
        write(top_ + "/outside/secret.txt", "secret\n");
        write(top_ + "/root2/e.lua", "x\n");
        // The link lets resolvePath be checked against a path that looks inside root but leads
        // out.
        fs::create_symlink(top_ + "/outside", root_ + "/link");
        acc_.reset(new FileSystemAccessor());
        meta_.reset(new FileSystemMetadataProvider(LANGUAGE_LUA, OBJECT_STRATEGY));
        ASSERT_TRUE(acc_->init(root_.c_str(), meta_.get(), nullptr));
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(top_, ec);
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    // Paths are made relative to top_ so expectations read "root/..." whatever name mkdtemp chose.
    // They keep the enumerator's own order, which the expected lists require.
    std::vector<std::string> names(IFileEnumerator* e) {
        std::vector<std::string> out;
        for (int i = 0; i < e->count(); ++i) out.push_back(fs::relative(e->path(i), top_).string());
        return out;
    }

    std::string top_, root_;
    ObjRef<FileSystemAccessor> acc_;
    ObjRef<FileSystemMetadataProvider> meta_;
};

TEST_F(AccessorTest, ResolvePathStaysInsideItsFolders) {
    struct Case {
        std::string base, path;
        const char* expected;   // relative to the temporary folder; null: refused
    };
    const std::string r = root_;
    const Case cases[] = {
        {"", "a.lua", "root/a.lua"},
        {r + "/a.lua", "sub/c.lua", "root/sub/c.lua"},        // a file base means its folder
        {"sub", "deeper/d.lua", "root/sub/deeper/d.lua"},     // relative base from the root
        {"sub", "../a.lua", "root/a.lua"},                    // ".." that stays inside
        {"sub/deeper", "./../../b.js", "root/b.js"},
        {"", "missing.lua", "root/missing.lua"},              // need not exist
        {"", r + "/sub/c.lua", "root/sub/c.lua"},             // absolute inside
        {"", "../outside/secret.txt", nullptr},
        {"sub", "../../outside/secret.txt", nullptr},
        {"", "sub/../../outside/secret.txt", nullptr},
        {"", "../../../../../../../../etc/passwd", nullptr},
        {"", "/etc/passwd", nullptr},
        {"", r + "/../outside/secret.txt", nullptr},
        {"", r + "x/a.lua", nullptr},                         // a sibling sharing the prefix
        {"", "link/secret.txt", nullptr},                     // a link that leads out
        {top_ + "/outside", "secret.txt", nullptr},           // a base outside
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        // buf starts as "untouched" so a refused case can print whatever was written into it.
        char buf[4096] = "untouched";
        bool ok = acc_->resolvePath(c.base.c_str(), c.path.c_str(), buf, sizeof buf);
        if (c.expected) {
            EXPECT_TRUE(ok) << c.base << " :: " << c.path;
            // A result is an absolute path with "." and ".." folded away.
            EXPECT_EQ(top_ + "/" + c.expected, buf) << c.base << " :: " << c.path;
        } else {
            EXPECT_FALSE(ok) << c.base << " :: " << c.path << " gave " << buf;
        }
    }
    // Eight bytes cannot hold any path under /tmp, so the call fails rather than cutting the path
    // short.
    char small[8];
    EXPECT_FALSE(acc_->resolvePath("", "a.lua", small, sizeof small));
}

// A second init makes root2 the location, yet root still works as a base, so folders add up rather
// than replace. A path that leaves both is still refused. An empty folder fails with stage 2, code
// 6 and "invalid_path".
TEST_F(AccessorTest, EveryInitFolderStaysAllowed) {
    ASSERT_TRUE(acc_->init((top_ + "/root2").c_str(), meta_.get(), nullptr));
    EXPECT_EQ(top_ + "/root2", acc_->location());
    char buf[4096];
    EXPECT_TRUE(acc_->resolvePath("", "e.lua", buf, sizeof buf));
    EXPECT_EQ(top_ + "/root2/e.lua", buf);
    EXPECT_TRUE(acc_->resolvePath(root_.c_str(), "a.lua", buf, sizeof buf));
    EXPECT_FALSE(acc_->resolvePath("", "../outside/secret.txt", buf, sizeof buf));

    IError* error = nullptr;
    EXPECT_FALSE(acc_->init("", meta_.get(), &error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(2, error->stage());
    EXPECT_EQ(6, error->code());
    EXPECT_STREQ("invalid_path", error->message(0));
    error->release();
}

// Masks are split on ';' or ',', and blanks are dropped. They take *, ? and [..], and case counts.
// Hidden files are never listed, and subfolders only when recursive. "?.txt" matches one-character
// names only. An empty mask lists every visible file. Results come sorted whatever the mask order,
// and path(count) is null.
TEST_F(AccessorTest, EnumeratorMasks) {
    struct Case {
        const char* masks;
        bool recursive;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"*.lua", false, {"root/a.lua"}},   // no hidden files, no subfolders
        {"*.lua;*.js", false, {"root/a.lua", "root/b.js"}},
        {"*.js, *.lua", false, {"root/a.lua", "root/b.js"}},
        {"*.lua", true, {"root/a.lua", "root/sub/c.lua", "root/sub/deeper/d.lua"}},
        {"*.LUA", false, {}},   // case counts
        {"?.txt", false, {}},
        {"*.txt", false, {"root/notes.txt"}},
        {"[ab].*", false, {"root/a.lua", "root/b.js"}},
        {"", false, {"root/a.lua", "root/b.js", "root/notes.txt"}},
    };
    for (const Case& c : cases) {
        IError* error = nullptr;
        ObjRef<IFileEnumerator> e(acc_->enumerator(c.masks, c.recursive, &error));
        ASSERT_TRUE(e) << c.masks;
        EXPECT_EQ(nullptr, error);
        EXPECT_EQ(c.expected, names(e.get())) << c.masks;
        EXPECT_EQ(nullptr, e->path(e->count()));
    }
    // A relative folder is taken from the root, and a null folder in the list form means the root
    // itself.
    ObjRef<IFileEnumerator> sub(acc_->enumerator("sub", "*.lua", false, nullptr));
    ASSERT_TRUE(sub);
    EXPECT_EQ(std::vector<std::string>{"root/sub/c.lua"}, names(sub.get()));
    ObjRef<IFileEnumerator> list(acc_->enumerator(nullptr, std::vector<std::string>{"*.js"}, false, nullptr));
    ASSERT_TRUE(list);
    EXPECT_EQ(std::vector<std::string>{"root/b.js"}, names(list.get()));
}

TEST_F(AccessorTest, EnumeratorOfAMissingOrForeignFolderFails) {
    struct Case {
        std::string folder;
        int code;
    };
    // A folder that does not exist gives code 6. A folder outside the allowed ones gives code 7,
    // whether reached by an absolute path or by "..".
    const Case cases[] = {{"nothing-here", 6}, {top_ + "/outside", 7}, {"../outside", 7}};
    for (const Case& c : cases) {
        IError* error = nullptr;
        EXPECT_EQ(nullptr, acc_->enumerator(c.folder.c_str(), "*.lua", false, &error)) << c.folder;
        ASSERT_NE(nullptr, error) << c.folder;
        EXPECT_EQ(2, error->stage());
        EXPECT_EQ(c.code, error->code()) << c.folder;
        error->release();
    }
}

TEST_F(AccessorTest, ExistsAndOpenReportMissingFiles) {
    EXPECT_TRUE(acc_->exists("a.lua"));
    EXPECT_TRUE(acc_->exists((root_ + "/sub/c.lua").c_str()));
    // Without an error slot, exists just answers false; a folder counts as not existing.
    EXPECT_FALSE(acc_->exists("sub"));   // a folder is not a file
    EXPECT_FALSE(acc_->exists("missing.lua"));   // no error slot: just false

    struct Case {
        std::string path;
        int stage, code;
    };
    // Missing files give stage 2 with code 6, and paths outside the folders or URLs give code 7.
    // open reports exactly what exists reports.
    const Case cases[] = {
        {"missing.lua", 2, 6},
        {root_ + "/nowhere/x.lua", 2, 6},
        {"../outside/secret.txt", 2, 7},
        {"http://example.invalid/x.lua", 2, 7},
    };
    for (const Case& c : cases) {
        IError* error = nullptr;
        EXPECT_FALSE(acc_->exists(c.path.c_str(), &error)) << c.path;
        ASSERT_NE(nullptr, error) << c.path;
        EXPECT_EQ(c.stage, error->stage()) << c.path;
        EXPECT_EQ(c.code, error->code()) << c.path;
        error->release();
        error = nullptr;
        EXPECT_EQ(nullptr, acc_->open(c.path.c_str(), OPEN_EXISTING, ACCESS_READ, DATA_BINARY, &error));
        ASSERT_NE(nullptr, error) << c.path;
        EXPECT_EQ(c.stage, error->stage()) << c.path;
        EXPECT_EQ(c.code, error->code()) << c.path;
        error->release();
    }
    IError* error = nullptr;
    EXPECT_EQ(nullptr, acc_->open("sub", OPEN_EXISTING, ACCESS_READ, DATA_BINARY, &error));
    ASSERT_NE(nullptr, error);
    error->release();
    error = nullptr;
    // reading a file one creates makes no sense
    EXPECT_EQ(nullptr, acc_->open("new.txt", OPEN_CREATE, ACCESS_READ, DATA_TEXT, &error));
    // This combination is refused with stage 1 and code 4. The check comes before any creation,
    // since no new.txt is left behind.
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(1, error->stage());
    EXPECT_EQ(4, error->code());
    error->release();
    EXPECT_FALSE(fs::exists(root_ + "/new.txt"));
}

TEST_F(AccessorTest, IsSupported) {
    EXPECT_TRUE(acc_->isSupported("a.lua"));
    EXPECT_TRUE(acc_->isSupported("/tmp/x.lua"));
    EXPECT_TRUE(acc_->isSupported("x..y.lua"));   // dots inside a name are fine
    EXPECT_FALSE(acc_->isSupported("sub/../a.lua"));
    EXPECT_FALSE(acc_->isSupported("https://host/a.lua"));
    EXPECT_FALSE(acc_->isSupported(""));
    EXPECT_FALSE(acc_->isSupported(nullptr));
}

TEST_F(AccessorTest, WriteThenReadThroughFiles) {
    IError* error = nullptr;
    ObjRef<IFile> out(acc_->open("out.txt", OPEN_CREATE, ACCESS_WRITE, DATA_TEXT, &error));
    ASSERT_TRUE(out) << (error ? error->text() : "");
    // setvbuf is accepted before the first write. Once data is written, a later call is refused.
    EXPECT_TRUE(out->setvbuf(2, 0));
    EXPECT_TRUE(out->writeLine("first", nullptr));
    EXPECT_TRUE(out->write("12.5 -3e2\r\n", 11, nullptr));
    EXPECT_TRUE(out->writeLineUnicode(L"pr\u00e9cis \u20ac", nullptr));
    EXPECT_TRUE(out->write("no end", 6, nullptr));
    EXPECT_FALSE(out->setvbuf(0, 0));   // too late once written
    EXPECT_TRUE(out->flush(nullptr));
    out.reset();

    ObjRef<IFile> in(acc_->open("out.txt", OPEN_EXISTING, ACCESS_READ, DATA_TEXT, &error));
    ASSERT_TRUE(in);
    EXPECT_EQ(root_ + "/out.txt", in->id());
    EXPECT_EQ(6 + 11 + 12 + 6, in->size());
    std::string line;
    ASSERT_TRUE(in->readLine(line, nullptr));
    EXPECT_EQ("first", line);
    double a = 0, b = 0;
    ASSERT_TRUE(in->readDouble(a, nullptr));
    ASSERT_TRUE(in->readDouble(b, nullptr));
    EXPECT_DOUBLE_EQ(12.5, a);
    EXPECT_DOUBLE_EQ(-300, b);
    ASSERT_TRUE(in->readLine(line, nullptr));
    // readDouble stops right after "-3e2", so readLine takes the rest of that line, which is empty
    // once "\r\n" is stripped.
    EXPECT_EQ("", line);   // the rest of the numbers' line, "\r\n" stripped
    std::wstring wide;
    ASSERT_TRUE(in->readLineUnicode(wide, nullptr));
    EXPECT_EQ(L"pr\u00e9cis \u20ac", wide);
    EXPECT_FALSE(in->eof());
    ASSERT_TRUE(in->readLine(line, nullptr));
    EXPECT_EQ("no end", line);
    EXPECT_TRUE(in->eof());
    line = "kept";
    error = nullptr;
    // At end of file the read answers false, leaves the error slot null and leaves line unchanged.
    EXPECT_FALSE(in->readLine(line, &error));   // end of file: false, no error
    EXPECT_EQ(nullptr, error);
    EXPECT_EQ("kept", line);
    EXPECT_FALSE(in->readDouble(a, &error));
    EXPECT_EQ(nullptr, error);

    ASSERT_TRUE(in->seek(0, IFile::SEEK_FROM_START, nullptr));
    EXPECT_EQ(0, in->position());
    char buf[5] = {};
    size_t done = 0;
    ASSERT_TRUE(in->read(buf, 5, done, nullptr));
    EXPECT_EQ(5u, done);
    EXPECT_EQ("first", std::string(buf, 5));
    // 9 is no valid origin, so the seek fails with an error.
    EXPECT_FALSE(in->seek(0, 9, &error));
    ASSERT_NE(nullptr, error);
    error->release();
    error = nullptr;
    // After the five bytes "first", the "\n" is skipped before 12.5 is read.
    ASSERT_TRUE(in->readDouble(a, nullptr));   // blanks and line ends are skipped
    EXPECT_DOUBLE_EQ(12.5, a);

    // appending keeps what is there
    ObjRef<IFile> app(acc_->open("out.txt", OPEN_APPEND, ACCESS_WRITE, DATA_TEXT, nullptr));
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->writeLine("", nullptr));
    app.reset();
    // writeLine("") appends only the newline, so 35 bytes become 36.
    EXPECT_EQ(6 + 11 + 12 + 6 + 1, static_cast<long long>(fs::file_size(root_ + "/out.txt")));
}

TEST_F(AccessorTest, ReadDoubleOfTextIsAnError) {
    write(root_ + "/words.txt", "  hello 1\n");
    ObjRef<IFile> in(acc_->open("words.txt", OPEN_EXISTING, ACCESS_READ, DATA_TEXT, nullptr));
    ASSERT_TRUE(in);
    double v = 7;
    IError* error = nullptr;
    // The leading blanks are skipped, but "hello" is not a number, so an error comes back and v
    // keeps 7.
    EXPECT_FALSE(in->readDouble(v, &error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(7, v);
    error->release();
}

TEST_F(AccessorTest, MetadataProviderIsKeptAndAnswersNoPolicy) {
    ASSERT_EQ(meta_.get(), acc_->metadata());
    EXPECT_EQ(LANGUAGE_LUA, acc_->metadata()->expectedLanguage());
    EXPECT_EQ(OBJECT_STRATEGY, acc_->metadata()->expectedType());
    // permissions answers null for any file, so the provider imposes no policy.
    EXPECT_EQ(nullptr, acc_->metadata()->permissions("a.lua"));
    // The accessor holds its own reference to the provider, and an init with null metadata gives
    // it back.
    EXPECT_EQ(2, meta_->refCount());   // ours and the accessor's
    ASSERT_TRUE(acc_->init(root_.c_str(), nullptr, nullptr));
    EXPECT_EQ(1, meta_->refCount());
    EXPECT_EQ(nullptr, acc_->metadata());
}

// The default provider runs no command: execute answers -1 and leaves no marker file, and a null
// command gives 0. rename and remove give 0 on success, while removing a missing file gives
// non-zero. An unset variable reads as "". initInst swaps the instance, and initInst(nullptr)
// brings back the default one.
TEST_F(AccessorTest, DefaultOSProviderRunsNoCommand) {
    OSProvider* os = OSProvider::getInst();
    ASSERT_NE(nullptr, os);
    const std::string marker = root_ + "/ran";
    EXPECT_EQ(-1, os->execute(("touch " + marker).c_str()));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(0, os->execute(nullptr));

    EXPECT_EQ(0, os->rename((root_ + "/notes.txt").c_str(), (root_ + "/moved.txt").c_str()));
    EXPECT_TRUE(fs::exists(root_ + "/moved.txt"));
    EXPECT_EQ(0, os->remove((root_ + "/moved.txt").c_str()));
    EXPECT_FALSE(fs::exists(root_ + "/moved.txt"));
    EXPECT_NE(0, os->remove((root_ + "/moved.txt").c_str()));

    setenv("ORVANE3_TEST_VALUE", "42", 1);
    EXPECT_EQ("42", os->getenv("ORVANE3_TEST_VALUE"));
    EXPECT_EQ("", os->getenv("ORVANE3_TEST_UNSET_VALUE"));
    EXPECT_FALSE(os->get_error(2).empty());

    struct Quiet : DefaultOSProvider {
        std::string getenv(const char*) override { return "quiet"; }
    } quiet;
    OSProvider::initInst(&quiet);
    EXPECT_EQ("quiet", OSProvider::getInst()->getenv("HOME"));
    OSProvider::initInst(nullptr);
    EXPECT_EQ(os, OSProvider::getInst());
}

}  // namespace
