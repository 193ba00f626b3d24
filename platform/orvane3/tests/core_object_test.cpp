/*
 * Exercises the interface machinery of Object.h and the error objects built on it. Three test
 * interfaces (one a child of another) are declared with ORVANE3_INTERFACE and combined in one
 * counted object. The tests check that is, as and to reach every interface and its parents through
 * any view, and that all views share one count. A TNoRefImpl object is checked to answer only its
 * own line of interfaces. The last test drives ErrorFactory::throwError and the entry list of
 * IError.
 */
#include "orvane3/Object.h"

#include <gtest/gtest.h>

namespace orvane3 {
namespace {

// All three interfaces share one group value and differ in their number. IAlphaPlus derives from
// IAlpha, so an object that implements IAlphaPlus must also answer IAlpha.
class IAlpha : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x7465737400000000ULL, 1)
    virtual int alpha() = 0;
};
class IAlphaPlus : public IAlpha {
public:
    ORVANE3_INTERFACE(IAlpha, 0x7465737400000000ULL, 2)
};
class IBeta : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x7465737400000000ULL, 3)
    virtual int beta() = 0;
};

// Counts Both destructions; the test resets it first so the final check sees only its own object.
int gDeleted = 0;

class Both : public TAddRefImpl<IAlphaPlus, IBeta> {
public:
    int alpha() override { return 1; }
    int beta() override { return 2; }
protected:
    // The protected destructor leaves release as the only way a Both is destroyed.
    ~Both() override { ++gDeleted; }
};

TEST(CoreObject, IsAndToFollowEveryInterfaceAndItsParents) {
    gDeleted = 0;
    Both* b = new Both;
    IObjectNoRef* base = static_cast<IAlphaPlus*>(b);
    EXPECT_TRUE(base->is(IAlpha::IID));
    EXPECT_TRUE(base->is(IAlphaPlus::IID));
    EXPECT_TRUE(base->is(IBeta::IID));
    EXPECT_TRUE(base->is(IObject::IID));
    EXPECT_FALSE(base->is(IError::IID));
    ASSERT_NE(base->as<IBeta>(), nullptr);
    EXPECT_EQ(base->as<IBeta>()->beta(), 2);
    EXPECT_EQ(base->as<IAlpha>()->alpha(), 1);
    EXPECT_EQ(base->as<IError>(), nullptr);
    // out starts non-null to show that a failed to() writes null into it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(base->to(IError::IID, &out));
    EXPECT_EQ(out, nullptr);

    // A new Both starts at count 1, so addRef gives 2 and release gives 1. The last release goes
    // through the IBeta view and reaches 0, which shows that both interfaces share one count.
    EXPECT_EQ(b->addRef(), 2);
    EXPECT_EQ(b->release(), 1);
    EXPECT_EQ(gDeleted, 0);
    EXPECT_EQ(base->as<IBeta>()->release(), 0);
    EXPECT_EQ(gDeleted, 1);
}

class IGamma : public IObjectNoRef {
public:
    ORVANE3_INTERFACE(IObjectNoRef, 0x7465737400000000ULL, 4)
    virtual int gamma() = 0;
};

class Gamma : public TNoRefImpl<IGamma> {
public:
    int gamma() override { return 3; }
};

// A TNoRefImpl object answers its interface and IObjectNoRef but not IObject, which carries the
// counting.
TEST(CoreObject, ObjectsWithoutACountAnswerTheirInterfaceOnly) {
    Gamma g;
    IObjectNoRef* base = &g;
    EXPECT_TRUE(base->is(IGamma::IID));
    EXPECT_TRUE(base->is(IObjectNoRef::IID));
    EXPECT_FALSE(base->is(IObject::IID));
    ASSERT_EQ(base->as<IGamma>(), &g);
    EXPECT_EQ(base->as<IGamma>()->gamma(), 3);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(base->to(IAlpha::IID, &out));
    EXPECT_EQ(out, nullptr);
}

// A null slot makes throwError do nothing. A second throw replaces the error already in the slot.
// text() joins the entries as "file:line: message" lines. An out-of-range index gives "" from
// message and null from getEntry.
TEST(CoreObject, ThrowErrorReplacesAndIgnoresNullSlot) {
    ErrorFactory::throwError(nullptr, STAGE_HOST, CODE_HOST, "ignored");
    IError* err = nullptr;
    ErrorFactory::throwError(&err, STAGE_HOST, CODE_HOST, "table_not_found");
    ASSERT_NE(err, nullptr);
    // These assertions pin the numbers behind STAGE_HOST and CODE_HOST; STAGE_FILES and
    // CODE_PATH_NOT_FOUND follow as 2 and 6, which the file accessor tests compare as plain
    // numbers.
    EXPECT_EQ(err->stage(), 4);
    EXPECT_EQ(err->code(), 10000);
    ErrorFactory::throwError(&err, STAGE_FILES, CODE_PATH_NOT_FOUND, "missing", "a.lua", 3);
    EXPECT_EQ(err->stage(), 2);
    EXPECT_EQ(err->code(), 6);
    ASSERT_EQ(err->count(), 1);
    EXPECT_STREQ(err->file(0), "a.lua");
    EXPECT_EQ(err->line(0), 3);
    err->addEntry("b.lua", 9, "called from here");
    EXPECT_STREQ(err->text(), "a.lua:3: missing\nb.lua:9: called from here");
    EXPECT_STREQ(err->message(5), "");
    ObjRef<IErrorEntry> entry(err->getEntry(1));
    ASSERT_TRUE(entry);
    EXPECT_STREQ(entry->file(), "b.lua");
    EXPECT_EQ(entry->line(), 9);
    EXPECT_STREQ(entry->message(), "called from here");
    EXPECT_EQ(err->getEntry(2), nullptr);
    // owner takes over the slot's reference, so the error is released when the test ends.
    ObjRef<IError> owner(err);
}

}  // namespace
}  // namespace orvane3
