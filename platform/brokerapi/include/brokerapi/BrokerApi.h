#pragma once
// Everything of the broker API in one include.
#include "brokerapi/BrokerTransport.h"
#include "brokerapi/BrokerTypes.h"
#include "brokerapi/IBrokerLoginRules.h"
#include "brokerapi/IBrokerRequest.h"
#include "brokerapi/IBrokerResponse.h"
#include "brokerapi/IBrokerRow.h"
#include "brokerapi/IBrokerSession.h"
#include "brokerapi/IBrokerTable.h"
#include "brokerapi/IBrokerTableManager.h"
