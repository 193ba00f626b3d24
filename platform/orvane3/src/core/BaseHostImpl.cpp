/*
 * Supplies default behaviour for the optional host calls. Member invocation, prompts and messages
 * fail with an error, and fonts do nothing. Trace formatting, price lookup and the date/position
 * arithmetic are built from the host's own trace, its getTradingTable and the stream's size and
 * date. Ask and bid both come from one lookup in the "offers" table.
 */
#include "orvane3/Host.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orvane3 {

int BaseHostImpl::findMember(const char*) { return -1; }

// Clears the result first, so a caller that reads it after the failure sees a null value rather
// than a stale one.
bool BaseHostImpl::invoke(int, const ParameterValue*, int, ParameterValue& result, IError** error) {
    result.setNull();
    ErrorFactory::throwError(error, STAGE_ENGINE, CODE_NOT_FOUND, "member_not_found");
    return false;
}

bool BaseHostImpl::isArray(int) { return false; }

void BaseHostImpl::tracef(IObject* caller, const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures the text. It needs its own copy of the argument list
    // because reading a va_list uses it up. A negative length, from a format error, traces
    // nothing.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n >= 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        trace(caller, buf.data());
    }
    va_end(args);
}

int BaseHostImpl::version() { return 3; }

void BaseHostImpl::releaseCaller(IInstance*) {}

bool BaseHostImpl::offerPrice(const char* instrument, const char* column, double& price,
                              IError** error) {
    IError* tableError = nullptr;
    ObjRef<ITradingTable> table(getTradingTable("offers", &tableError));
    // The host's own error is passed on only when the caller's slot is empty. Otherwise it is
    // released and the error already in the slot is kept. A failure that gives no reason reports
    // table_not_found.
    if (!table) {
        if (tableError && error && !*error)
            *error = tableError;  // hand the host's own reason on
        else if (tableError)
            tableError->release();
        if (!tableError) ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "table_not_found");
        return false;
    }
    if (tableError) tableError->release();
    ObjRef<ITradingTableRow> row(
        table->findRow("Instrument", ParameterValue::ofString(instrument), nullptr));
    ParameterValue v;
    if (!row || !row->cellValue(column, v, nullptr) || v.isNull()) {
        ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "instrument_not_found");
        return false;
    }
    price = v.getDouble();
    return true;
}

bool BaseHostImpl::getAskPrice(IInstance*, const char* instrument, double& price, IError** error) {
    return offerPrice(instrument, "Ask", price, error);
}

bool BaseHostImpl::getBidPrice(IInstance*, const char* instrument, double& price, IError** error) {
    return offerPrice(instrument, "Bid", price, error);
}

bool BaseHostImpl::prompt(IInstance*, const char*, ParameterValue& answer, IError** error) {
    answer.setNull();
    ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "prompt_not_supported");
    return false;
}

bool BaseHostImpl::sendMessage(IInstance*, const char*, const char*, IError** error) {
    ErrorFactory::throwError(error, STAGE_HOST, CODE_HOST, "messages_not_supported");
    return false;
}

int BaseHostImpl::calculatePositionOfDate(IPriceStream* stream, double date) {
    if (!stream) return -1;
    // Binary search for the last element dated at or before `date`, assuming dates ascend. With
    // dates 10, 20, 30, a date of 25 gives 1. A date of 5, or an empty stream, gives -1.
    int lo = 0, hi = stream->size() - 1, found = -1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (stream->date(mid) <= date) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

double BaseHostImpl::calculateDate(IPriceStream* stream, int position) {
    if (!stream || stream->size() == 0 || position < 0) return 0;
    // With dates 10, 20, 30, position 5 gives 30 + 10 × 3 = 60. With a single element the step is
    // 0, so every later position gets that element's date.
    int n = stream->size();
    if (position < n) return stream->date(position);
    // Past the end: continue with the spacing of the last two elements.
    double step = n >= 2 ? stream->date(n - 1) - stream->date(n - 2) : 0;
    return stream->date(n - 1) + step * (position - (n - 1));
}

IInstance* BaseHostImpl::getIndicatorOwner(IIndicatorInstance*) { return nullptr; }

int BaseHostImpl::createFont(const char*, int, int) { return 0; }

bool BaseHostImpl::deleteFont(int) { return true; }

}  // namespace orvane3
