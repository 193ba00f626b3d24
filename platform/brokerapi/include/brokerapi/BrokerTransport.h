#pragma once
#include "brokerapi/IBrokerSession.h"

// Entry point of the broker API.
class BrokerTransport {
 public:
  // A new, disconnected session (one reference, released by the caller). Never null.
  static IBrokerSession* createSession();
};
