#pragma once
// The host side's terminal: where a script's alerts and orders go.

#include "orvane3/Instance.h"
#include "orvane3/Object.h"
#include "orvane3/Values.h"

namespace orvane3 {

class ITerminal : public IObject {
public:
    ORVANE3_INTERFACE(IObject, 0x6f7276616e653306ULL, 0x0000000000000001ULL)

    virtual bool alertMessage(IInstance* instance, const char* instrument, double price,
                              const char* text, double date) = 0;
    virtual bool alertSound(IInstance* instance, const char* soundFile, bool recurrent) = 0;
    virtual bool alertEmail(IInstance* instance, const char* to, const char* subject,
                            const char* text) = 0;
    // Sends an order request. The answer is the request identifier text (several
    // joined by "," when the request placed several orders), valid until the next
    // call; on failure an error in the slot (the answer may still be a text).
    // The completion of each order comes back later through the instance's
    // asyncOperationFinished with this cookie and types "BS" (success, info).
    virtual const char* executeOrder(IInstance* instance, int cookie, IValueMap* request,
                                     IError** error) = 0;
};

}  // namespace orvane3
