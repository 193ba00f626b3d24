#pragma once
// Trading tables as the host offers them to scripts (orders, trades, offers...).
// Rows are read cell by cell by column name.

#include "orvane3/Object.h"
#include "orvane3/Values.h"

namespace orvane3 {

class ITradingTableRow : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653307ULL, 0x0000000000000001ULL)

    // Fills `value` with the cell; false (error optional) when there is no such column.
    virtual bool cellValue(const char* column, ParameterValue& value, IError** error) = 0;
    virtual bool refresh() = 0;
};

class ITradingTableEnumerator : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653307ULL, 0x0000000000000002ULL)

    virtual void reset() = 0;
    virtual ITradingTableRow* next() = 0;  // new reference; null at the end
};

class ITradingTable : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653307ULL, 0x0000000000000003ULL)

    virtual bool isFilled() = 0;
    virtual ITradingTableEnumerator* getEnumerator(IError** error) = 0;  // new reference
    // First row whose column equals the value; new reference or null.
    virtual ITradingTableRow* findRow(const char* column, const ParameterValue& value,
                                      IError** error) = 0;
    // Rows from the first match on; new reference or null when nothing matches.
    virtual ITradingTableEnumerator* findAll(const char* column, const ParameterValue& value,
                                             IError** error) = 0;
    virtual int getVersion() = 0;
};

}  // namespace orvane3
