// Values, value maps and parameter sets.

#include "core/ParameterSetImpl.h"
#include "orvane3/Values.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace orvane3 {
namespace {

// Converts a map to texts the way the application's order logger does:
// unnamed values under "0", "1", ...; named ones under their name, read back
// from the map; nested maps walked with a prefix.
class FlatWriter : public TNoRefImpl<IValueMapWriter> {
public:
    // out_ is a reference that nested writers share, so every level fills the same map. prefix_ is
    // put before every key written.
    FlatWriter(const IValueMap* map, std::map<std::string, std::string>& out, std::string prefix = "")
        : map_(map), out_(out), prefix_(std::move(prefix)) {}
    // Each writer keeps its own counter_, so the unnamed values of a nested map are numbered again
    // from 0.
    void addValue(const ParameterValue& v) override { put(std::to_string(counter_++), v); }
    // Only the name arrives here; the value is read back from map_. The expected result shows that
    // named entries never use up a number.
    void assignName(const char* name, int length) override {
        put(std::string(name, length), *map_->find(name));
    }

private:
    void put(const std::string& key, const ParameterValue& v) {
        // An object value must be a value map. It is walked by a fresh writer whose prefix adds
        // the key and a dot, so the Rate of unnamed child 0 becomes "0.Rate".
        if (v.type() == PT_OBJECT) {
            IValueMap* child = v.getObject()->as<IValueMap>();
            ASSERT_NE(child, nullptr);
            FlatWriter nested(child, out_, prefix_ + key + ".");
            child->walk(&nested);
            return;
        }
        std::string text;
        switch (v.type()) {
            case PT_BOOL: text = v.getBool() ? "1" : "0"; break;
            case PT_INT:
            case PT_COLOR: text = std::to_string(v.getInt()); break;
            case PT_DOUBLE:
            // std::to_string writes six decimals, so 1.25 becomes "1.250000".
            case PT_DATE: text = std::to_string(v.getDouble()); break;
            default: text = v.getString(); break;
        }
        out_[prefix_ + key] = text;
    }

    const IValueMap* map_;
    std::map<std::string, std::string>& out_;
    std::string prefix_;
    int counter_ = 0;
};

// The map holds one named value and three unnamed ones. Setting "Command" a second time changes
// its value but keeps index 0. So name(0) is "Command", an unnamed entry's name is "", and index 4
// is past the end.
TEST(CoreValues, WalkConvertsNamedUnnamedAndNestedValues) {
    ObjRef<IValueMap> order(ValueMap::create());
    order->setValue("Command", ParameterValue::ofString("CreateOCO"));
    for (const char* side : {"B", "S"}) {
        ObjRef<IValueMap> child(ValueMap::create());
        child->setValue("BuySell", ParameterValue::ofString(side));
        child->setValue("Quantity", ParameterValue::ofInt(1000));
        child->setValue("Rate", ParameterValue::ofDouble(1.25));
        child->setValue("NetQtyFlag", ParameterValue::ofBool(true));
        order->addValue(ParameterValue::ofObject(child.get()));
    }
    // A color is written as an int, so 0xFF flattens to "255".
    order->addValue(ParameterValue::ofColor(0xFF));
    order->setValue("Command", ParameterValue::ofString("CreateOTO"));  // replaces, keeps the place

    std::map<std::string, std::string> flat;
    FlatWriter writer(order.get(), flat);
    order->walk(&writer);
    std::map<std::string, std::string> expected = {
        {"Command", "CreateOTO"},      {"0.BuySell", "B"},         {"0.Quantity", "1000"},
        {"0.Rate", "1.250000"},        {"0.NetQtyFlag", "1"},      {"1.BuySell", "S"},
        {"1.Quantity", "1000"},        {"1.Rate", "1.250000"},     {"1.NetQtyFlag", "1"},
        {"2", "255"},
    };
    EXPECT_EQ(flat, expected);
    EXPECT_EQ(order->count(), 4);
    EXPECT_STREQ(order->name(0), "Command");
    EXPECT_STREQ(order->name(1), "");
    EXPECT_EQ(order->value(4), nullptr);
    EXPECT_TRUE(order->remove("Command"));
    EXPECT_EQ(order->find("Command"), nullptr);
}

TEST(CoreValues, CopiesShareObjectsAndReadersConvertNumbers) {
    ObjRef<IValueMap> map(ValueMap::create());
    ParameterValue a = ParameterValue::ofObject(map.get());
    {
        ParameterValue b = a;  // one more reference
        ParameterValue c;
        c = b;
        EXPECT_EQ(c.getObject(), map.get());
        EXPECT_TRUE(c == a);
        c.setObject(c.getObject());  // setting an object to itself keeps it alive
        EXPECT_EQ(c.getObject(), map.get());
    }
    ParameterValue moved = std::move(a);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(moved.getObject(), map.get());
    moved.setNull();
    // The copies have gone out of scope, a was moved from and moved was set to null. Only the
    // ObjRef's reference remains, so addRef answers 2, and the release restores the count.
    EXPECT_EQ(map->addRef(), 2);  // only ours and this one are left
    map->release();

    // bool true reads as 1 and true. 2.75 truncates to int 2, and date 45000.5 to 45000. A
    // non-empty string is true yet reads as 0. An empty file name and a null value are false.
    // getString gives "" for every non-string.
    struct Case {
        ParameterValue v;
        int i;
        double d;
        bool b;
        const char* s;
    } cases[] = {
        {ParameterValue::ofBool(true), 1, 1, true, ""},
        {ParameterValue::ofInt(-7), -7, -7, true, ""},
        {ParameterValue::ofDouble(2.75), 2, 2.75, true, ""},
        {ParameterValue::ofDate(45000.5), 45000, 45000.5, true, ""},
        {ParameterValue::ofString("x"), 0, 0, true, "x"},
        {ParameterValue::ofFile(""), 0, 0, false, ""},
        {ParameterValue(), 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.getInt(), c.i) << c.v.type();
        EXPECT_DOUBLE_EQ(c.v.getDouble(), c.d) << c.v.type();
        EXPECT_EQ(c.v.getBool(), c.b) << c.v.type();
        EXPECT_STREQ(c.v.getString(), c.s) << c.v.type();
    }
}

TEST(CoreValues, ParameterSetsCloneDeeplyAndCheckTheirDeclarations) {
    ObjRef<ParameterSetImpl> inner(ParameterSetImpl::create());
    ParameterDecl period;
    period.id = "Period";
    period.type = PT_INT;
    period.defaultValue.setInt(14);
    period.minimum = 1;
    period.maximum = 100;
    ASSERT_TRUE(inner->add(period));
    // The duplicate is refused. find("trend") below reaching "Trend" shows that identifiers
    // compare without case.
    EXPECT_FALSE(inner->add(period));  // identifiers are unique, whatever their case

    ObjRef<ParameterSetImpl> outer(ParameterSetImpl::create());
    ParameterDecl trend;
    trend.id = "Trend";
    trend.type = PT_STRING;
    trend.flags = PF_INDICATOR;
    trend.defaultValue.setString("SMA");
    ParameterDecl rate;
    rate.id = "Rate";
    rate.type = PT_DOUBLE;
    rate.defaultValue.setDouble(0.5);
    ASSERT_TRUE(outer->add(trend));
    ASSERT_TRUE(outer->add(rate));
    // The nested parameters hang off the PF_INDICATOR string parameter.
    ASSERT_TRUE(outer->find("trend")->setIndicatorParameters(inner.get()));

    // clone copies the nested set too, so setting Period in the copy leaves the original at its
    // default of 14.
    ObjRef<IParameterSet> copy(outer->clone());
    IParameterSet* copiedInner = copy->find("Trend")->indicatorParameters();
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_NE(copiedInner, inner.get());
    ASSERT_TRUE(copiedInner->find("Period")->setInt(3));
    EXPECT_EQ(inner->find("Period")->value().getInt(), 14);  // the original is untouched

    IParameter* r = copy->find("Rate");
    // An int is accepted into a double parameter and stored as PT_DOUBLE. A NaN is refused and the
    // value stays 2.0.
    EXPECT_TRUE(r->setValue(ParameterValue::ofInt(2), nullptr));  // an int fits a double
    EXPECT_EQ(r->value().type(), PT_DOUBLE);
    EXPECT_FALSE(r->setDouble(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_DOUBLE_EQ(r->value().getDouble(), 2.0);

    // Choosing another indicator drops the parameters of the previous one.
    ASSERT_TRUE(copy->find("Trend")->setString("EMA"));
    EXPECT_EQ(copy->find("Trend")->indicatorParameters(), nullptr);
}

}  // namespace
}  // namespace orvane3
