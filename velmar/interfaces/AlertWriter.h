#pragma once

class AlertWriter {
public:
    virtual ~AlertWriter() = default;
    // One alert; `time` is an OLE date. False when it was not delivered (throttled).
    virtual bool alertMessage(const char* instrument, double price, const char* message,
                              double time) = 0;

protected:
    AlertWriter() = default;
    AlertWriter(const AlertWriter&) = delete;
    AlertWriter& operator=(const AlertWriter&) = delete;
};
