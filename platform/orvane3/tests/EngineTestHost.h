/*
 * Test doubles for the engine. TestHost answers host calls with fixed results and records each
 * request in public members a test inspects. TestTerminal does the same for alerts and orders,
 * turning each order request into key=value texts through flatten. TestTable serves rows copied
 * from the host's tables map. TestHost keeps one reference to its TestTerminal for its whole life
 * and hands out extra ones. DenyPermissions supplies a permission policy and TickFeed supplies
 * tick streams.
 */
#pragma once
// A small host, terminal and trading tables for the engine's tests: they
// record what scripts ask for and answer as a test sets them up.

#include "orvane3/Host.h"
#include "orvane3/IPermissions.h"
#include "orvane3/OrvaneManager.h"
#include "orvane3/PriceStream.h"
#include "orvane3/TickPriceStorage.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace orvane3 {
namespace testing {

// Nested value maps flattened to "key=value" texts ("child.key=..." for a
// named child, "[i].key=..." for an unnamed one), sorted by the map's order.
inline void flatten(const IValueMap* map, const std::string& prefix, std::vector<std::string>& out) {
    // seq counts only unnamed entries, so they are numbered [0], [1] and so on apart from named
    // ones. A map {a=1, unnamed {x=true}} gives a=1 and [0].x=true.
    int seq = 0;
    for (int i = 0; i < map->count(); ++i) {
        std::string name = map->name(i);
        std::string key = prefix + (name.empty() ? "[" + std::to_string(seq++) + "]" : name);
        const ParameterValue& v = *map->value(i);
        switch (v.type()) {
            case PT_OBJECT: {
                IValueMap* child = v.getObject()->as<IValueMap>();
                if (child) flatten(child, key + ".", out);
                break;
            }
            case PT_BOOL: out.push_back(key + "=" + (v.getBool() ? "true" : "false")); break;
            case PT_INT: out.push_back(key + "=" + std::to_string(v.getInt())); break;
            // std::to_string prints six decimals, so 1.5 becomes 1.500000.
            case PT_DOUBLE: out.push_back(key + "=" + std::to_string(v.getDouble())); break;
            // Strings and every other type not listed go through getString.
            default: out.push_back(key + "=" + v.getString()); break;
        }
    }
}

// One per alertMessage call; a null instrument or text is stored as empty.
struct Alert {
    std::string instrument;
    double price;
    std::string text;
};

// One per executeOrder call, refused requests included.
struct Order {
    int cookie;
    std::vector<std::string> fields;
};

class TestTerminal : public TAddRefImpl<ITerminal> {
public:
    bool alertMessage(IInstance*, const char* instrument, double price, const char* text,
                      double) override {
        alerts.push_back({instrument ? instrument : "", price, text ? text : ""});
        return true;
    }
    bool alertSound(IInstance*, const char*, bool) override { return true; }
    bool alertEmail(IInstance*, const char*, const char*, const char*) override { return true; }
    const char* executeOrder(IInstance* instance, int cookie, IValueMap* request,
                             IError** error) override {
        // The order is recorded before the refusal check, so a refused request still appears in
        // orders and lastInstance.
        lastInstance = instance;
        Order o{cookie, {}};
        flatten(request, "", o.fields);
        orders.push_back(o);
        if (!refusal.empty()) {
            ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, refusal.c_str());
            return nullptr;
        }
        // The reply is kept in answer, so the returned pointer stays valid until the next answered
        // call. Without nextIds it is R plus the order count, so the third order gets R3.
        answer = nextIds.empty() ? "R" + std::to_string(orders.size()) : nextIds;
        // A completion that arrives before the request has been answered.
        if (!completeAtOnce.empty())
            instance->onAsyncOperationFinished(cookie, nullptr, "BS", 1, completeAtOnce.c_str());
        return answer.c_str();
    }

    std::vector<Alert> alerts;
    std::vector<Order> orders;
    std::string refusal;   // non-empty: executeOrder fails with this text
    std::string nextIds;   // the identifiers to answer; empty: "R<n>"
    std::string completeAtOnce;  // non-empty: one completion with this info inside executeOrder
    // Holds the text whose pointer executeOrder returns.
    std::string answer;
    IInstance* lastInstance = nullptr;
};

class TestRow : public TAddRefImpl<ITradingTableRow> {
public:
    // Keeps its own copy of the row's cells.
    explicit TestRow(std::map<std::string, ParameterValue> cells) : cells_(std::move(cells)) {}
    // A missing column fails with column_not_found.
    bool cellValue(const char* column, ParameterValue& value, IError** error) override {
        auto it = cells_.find(column);
        if (it == cells_.end()) {
            ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "column_not_found");
            return false;
        }
        value = it->second;
        return true;
    }
    bool refresh() override { return true; }

private:
    std::map<std::string, ParameterValue> cells_;
};

using Rows = std::vector<std::map<std::string, ParameterValue>>;

class TestEnumerator : public TAddRefImpl<ITradingTableEnumerator> {
public:
    // Copies the rows, so later changes to the table's rows are not seen. Enumeration begins at
    // start.
    TestEnumerator(const Rows& rows, size_t start) : rows_(rows), start_(start), next_(start) {}
    void reset() override { next_ = 0; }
    ITradingTableRow* next() override {
        // Each call makes a new TestRow, and it returns nullptr once past the last row.
        return next_ < rows_.size() ? new TestRow(rows_[next_++]) : nullptr;
    }

private:
    Rows rows_;
    size_t start_;
    size_t next_;
};

class TestTable : public TAddRefImpl<ITradingTable> {
public:
    explicit TestTable(Rows rows) : rows_(std::move(rows)) {}
    bool isFilled() override { return true; }
    ITradingTableEnumerator* getEnumerator(IError**) override { return new TestEnumerator(rows_, 0); }
    // Returns the first row whose column equals value by ParameterValue ==, or nullptr when none
    // does.
    ITradingTableRow* findRow(const char* column, const ParameterValue& value, IError**) override {
        size_t i = match(column, value);
        return i < rows_.size() ? new TestRow(rows_[i]) : nullptr;
    }
    ITradingTableEnumerator* findAll(const char* column, const ParameterValue& value,
                                     IError**) override {
        size_t i = match(column, value);
        // The enumerator begins at the first matching row.
        return i < rows_.size() ? new TestEnumerator(rows_, i) : nullptr;
    }
    int getVersion() override { return 1; }

private:
    // Returns rows_.size() when nothing matches; rows without the column are skipped.
    size_t match(const char* column, const ParameterValue& value) const {
        for (size_t i = 0; i < rows_.size(); ++i) {
            auto it = rows_[i].find(column);
            if (it != rows_[i].end() && it->second == value) return i;
        }
        return rows_.size();
    }
    Rows rows_;
};

struct HistoryRequest {
    int cookie;
    std::string instrument;
    std::string timeframe;
    int count;
};

class TestHost : public BaseHostImpl {
public:
    // The host keeps the terminal created here and releases it in its destructor.
    TestHost() : terminal(new TestTerminal) {}

    void trace(IObject*, const char* text) override { traces.push_back(text ? text : ""); }
    const char* name() override { return "TestHost"; }
    ITradingTable* getTradingTable(const char* table, IError** error) override {
        auto it = tables.find(table);
        if (it == tables.end()) {
            ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "table_not_found");
            return nullptr;
        }
        // Copies the rows at call time, so changing tables afterwards does not affect the returned
        // table.
        return new TestTable(it->second);
    }
    ITerminal* getTerminal() override {
        // Adds a reference for the caller, while the host keeps its own.
        terminal->addRef();
        return terminal;
    }
    // Counts setups and records the language and the VM handle. A callback, when given, gets a
    // null path manager.
    void setupVm(int language, int, IVmSettingsCallback* cb, int, void* handle) override {
        ++setups;
        lastLanguage = language;
        lastVm = handle;
        if (cb) cb->setPathManager(nullptr);
    }
    bool getHistory(IInstance*, int cookie, const char* instrument, const char* timeframe, double,
                    double, bool bid, IPriceStream** stream, IError**) override {
        // Recorded with count 0; getHistory1 records the requested count instead.
        history.push_back({cookie, instrument, timeframe, 0});
        *stream = MemoryStream::create(instrument, timeframe, bid, 5, 0.0001);
        return true;
    }
    bool extendHistory(IInstance*, int cookie, IPriceStream*, double, double, IError**) override {
        history.push_back({cookie, "", "extend", 0});
        return true;
    }
    bool getSyncHistory(IIndicatorInstance*, const char*, const char*, bool, int, int, int,
                        IPriceStream**, IError**) override {
        return true;
    }
    bool getTradingDayOffset(int& hours, IError**) override { hours = -7; return true; }
    bool getTradingWeekOffset(int& offset, IError**) override { offset = 0; return true; }
    bool convertTime(int, int, double date, double& result, IError**) override {
        result = date;
        return true;
    }
    bool getTradingProperty(const char* property, const char*, const char*, ParameterValue& value,
                            IError** error) override {
        // Only baseUnitSize is known, with the value 1000; any other property fails.
        if (std::string(property) == "baseUnitSize") {
            value.setInt(1000);
            return true;
        }
        ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "unsupported_property");
        return false;
    }
    bool attachTextToChart(IIndicatorInstance*, const char*, IError**) override { return true; }
    bool attachOutputToChart(IIndicatorInstance*, const char*, IError**) override { return true; }
    bool getProperty(const char*, ParameterValue&, IError**) override { return false; }
    bool addCommand(IInstance*, int, const char*, const char*, IError**) override { return true; }
    bool getServerTime(double& date, IError**) override { date = 45000.5; return true; }
    bool killTimer(IInstance*, int timerId, IError**) override {
        killed.push_back(timerId);
        return true;
    }
    bool isTableFilled(IInstance*, const char* table, bool& filled, IError**) override {
        // Reports a table as filled only if a test has put it into tables.
        filled = tables.count(table) > 0;
        return true;
    }
    bool setStatus(IIndicatorInstance*, const char*, IError**) override { return true; }
    bool setTimer(IInstance*, int cookie, int seconds, int& timerId, IError** error) override {
        // A timeout under one second fails with invalid_timeout and records nothing.
        if (seconds < 1) {
            ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "invalid_timeout");
            return false;
        }
        timers.push_back(cookie);
        // Ids count from 101, so the first timer gets 101 and the second 102. timers holds the
        // cookies in call order.
        timerId = 100 + static_cast<int>(timers.size());
        return true;
    }
    bool stop(IStrategyInstance*, IError**) override {
        ++stops;
        return true;
    }
    bool subscribeTradingEvents(IInstance*, int cookie, const char* kind, IError**) override {
        // Pairs of event kind and cookie, in call order.
        subscriptions.emplace_back(kind, cookie);
        return true;
    }
    bool unsubscribeTradingEvents(IInstance*, const char* kind, IError**) override {
        unsubscribed.push_back(kind);
        return true;
    }
    bool getHistory1(IInstance*, int cookie, const char* instrument, const char* timeframe,
                     int count, double, bool bid, IPriceStream** stream, IError**) override {
        history.push_back({cookie, instrument, timeframe, count});
        *stream = MemoryStream::create(instrument, timeframe, bid, 5, 0.0001);
        return true;
    }
    bool isReadyForTrade(IInstance*, bool& ready, IError**) override {
        ready = true;
        return true;
    }

    TestTerminal* terminal;
    std::vector<std::string> traces;
    std::map<std::string, Rows> tables;
    std::vector<HistoryRequest> history;
    std::vector<int> timers;
    std::vector<int> killed;
    std::vector<std::pair<std::string, int>> subscriptions;
    std::vector<std::string> unsubscribed;
    int stops = 0;
    int setups = 0;
    int lastLanguage = -1;
    void* lastVm = nullptr;

protected:
    // Protected, so outside code cannot delete the host directly or create one on the stack.
    ~TestHost() override { terminal->release(); }
};

// A policy that refuses the listed permission kinds and allows the rest.
class DenyPermissions : public TAddRefImpl<IPermissions> {
public:
    explicit DenyPermissions(std::vector<int> denied) : denied_(std::move(denied)) {}
    bool checkPermission(int kind, const char*) override {
        // Allows a kind unless it is listed, so an empty list allows every kind.
        return std::find(denied_.begin(), denied_.end(), kind) == denied_.end();
    }

private:
    std::vector<int> denied_;
};

// A tick storage for tests; its bid and ask streams as new references.
struct TickFeed {
    TickFeed() : storage(new TickPriceStorage("test", "EUR/USD", 5, 5, 0.0001, true, true, 0, 0, 0)) {
        bid.reset(storage->getBidPrices());
        ask.reset(storage->getAskPrices());
    }
    // One tick a second from 1 January 2025 on.
    void add(double bidPrice, double spread = 0.0002) {
        // n++ steps one second, 1/86400 of a day, per tick. The ask is the bid plus spread, so
        // add(1.1) gives an ask of 1.1002.
        storage->addTick(45658.0 + n++ / 86400.0, bidPrice, bidPrice + spread, 1);
    }
    ObjRef<TickPriceStorage> storage;
    ObjRef<IPriceStream> bid;
    ObjRef<IPriceStream> ask;
    // Ticks added so far; it fixes the next tick's time.
    int n = 0;
};

}  // namespace testing
}  // namespace orvane3
