#pragma once
// Engine types that the service interfaces mention. They are only passed through
// as pointers here; whoever uses one includes the engine header that defines it.
namespace orvane3 {
class IInstance;       // a running strategy or indicator instance
class IError;          // error out-parameter: released by the receiver
class IPriceStream;    // a bid or an ask price stream (ticks or bars)
class IParameter;      // one parameter of a strategy or indicator
class ParameterValue;  // a typed value (value, type)
class IValueMap;       // named values, e.g. an order request
class ITradingTable;   // an engine trading table
}  // namespace orvane3
