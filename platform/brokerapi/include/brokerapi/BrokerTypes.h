#pragma once
// Common ground of the broker API: reference counting and the numbers that cross the interface.
//
// Ownership: every interface pointer the API returns carries a new reference that the caller
// releases. Texts returned as const char* stay valid while the object that returned them is held
// and, for rows, until the next call of the same getter on the same row object.
// Dates are OLE dates (days since 1899-12-30) in UTC.

class IBrokerAddRef {
 public:
  // Both return the count after the change; release() destroys the object when it reaches 0.
  virtual long addRef() = 0;
  virtual long release() = 0;

 protected:
  virtual ~IBrokerAddRef() = default;
};

// Session status values given to IBrokerSessionStatus::onSessionStatusChanged.
enum BrokerSessionStatus {
  BrokerStatusDisconnected = 0,
  BrokerStatusConnecting = 1,
  BrokerStatusTradingSessionRequested = 2,
  BrokerStatusConnected = 3,
  BrokerStatusReconnecting = 4,
  BrokerStatusDisconnecting = 5,
  BrokerStatusSessionLost = 6
};

enum BrokerTable {
  BrokerTableOffers = 0,
  BrokerTableAccounts = 1,
  BrokerTableOrders = 2,
  BrokerTableTrades = 3,
  BrokerTableClosedTrades = 4,
  BrokerTableMessages = 5,
  BrokerTableSummary = 6
};
constexpr int BrokerTableCount = 7;

enum BrokerTableColumnType {
  BrokerColumnInteger = 0,  // raw value: int
  BrokerColumnDouble = 1,   // raw value: double
  BrokerColumnString = 2,   // raw value: the characters, zero-terminated
  BrokerColumnDate = 3,     // raw value: double (OLE date, UTC)
  BrokerColumnBoolean = 4   // raw value: bool (one byte)
};

enum BrokerTableStatus {
  BrokerTableInitial = 0,
  BrokerTableRefreshing = 1,
  BrokerTableRefreshed = 2,
  BrokerTableFailed = 3
};

enum BrokerTableUpdateType {
  BrokerUpdateInsert = 0,
  BrokerUpdateUpdate = 1,
  BrokerUpdateDelete = 2
};

enum BrokerTableManagerStatus {
  BrokerTablesWaiting = 0,
  BrokerTablesLoading = 1,
  BrokerTablesLoaded = 2,
  BrokerTablesLoadFailed = 3
};

// IBrokerSession::useTableManager modes.
enum BrokerTableManagerMode {
  BrokerTableManagerNone = 0,
  BrokerTableManagerYes = 1
};

enum BrokerResponseType {
  BrokerResponseUnknown = 0,
  BrokerResponseMarketDataSnapshot = 4,
  BrokerResponseSystemProperties = 6,
  BrokerResponseCreateOrder = 8,
  BrokerResponseCommand = 10
};

// Permission statuses of IBrokerPermissionChecker.
enum BrokerPermission {
  BrokerPermissionDisabled = 0,
  BrokerPermissionEnabled = 1,
  BrokerPermissionHidden = 2
};

// Market status of IBrokerTradingSettingsProvider::getMarketStatus.
enum BrokerMarketStatus {
  BrokerMarketOpen = 0,
  BrokerMarketClosed = 1
};

enum BrokerContingencyType {
  BrokerContingencyNone = 0,
  BrokerContingencyOCO = 1,
  BrokerContingencyOTO = 2
};

// Request-parameter numbers of IBrokerValueMap. The number is the fixed position of the field;
// AcctID stands twice (2 and 60).
enum BrokerRequestParam {
  BrokerParamExtInfo = -3,
  BrokerParamCommand = 1, BrokerParamAcctID, BrokerParamOfferID, BrokerParamTradeID, BrokerParamBuySell,
  BrokerParamQuantity, BrokerParamRate, BrokerParamRateStop, BrokerParamRateLimit, BrokerParamTrailStepStop,
  BrokerParamTrailStep, BrokerParamTimeInForce, BrokerParamCustomID, BrokerParamOrderID,
  BrokerParamPegPriceOffsetPipsStop, BrokerParamPegPriceOffsetPipsLimit, BrokerParamPegTypeStop,
  BrokerParamPegTypeLimit, BrokerParamPegOffset, BrokerParamPegType, BrokerParamNetQtyFlag,
  BrokerParamOrderType, BrokerParamRateMin, BrokerParamRateMax, BrokerParamContingencyID,
  BrokerParamSubscriptionStatus, BrokerParamClientRate, BrokerParamContingencyType, BrokerParamPrimaryQID,
  BrokerParamAccountName, BrokerParamKey, BrokerParamId, BrokerParamBid, BrokerParamAsk, BrokerParamLoginID,
  BrokerParamReportID, BrokerParamLifetime, BrokerParamSymbol, BrokerParamPsw, BrokerParamIntrBuy,
  BrokerParamIntrSel, BrokerParamIntrMult, BrokerParamStatus, BrokerParamIntrFlag, BrokerParamMsg,
  BrokerParamDealerIntFlg, BrokerParamAutoLimit, BrokerParamMrgnReq, BrokerParamEntryMrgnReq,
  BrokerParamRateVariat, BrokerParamRfqLifetime, BrokerParamOrdrLifetime, BrokerParamSellIntr,
  BrokerParamBuyIntr, BrokerParamFeed, BrokerParamFeedPrice, BrokerParamFeedAsk, BrokerParamFeedBid,
  BrokerParamPercentCost, BrokerParamAcctID2, BrokerParamIntrSign, BrokerParamMrgnReqEntry,
  BrokerParamOrderPriceFlg, BrokerParamMrgnEnabledFlg, BrokerParamMrgnReqAware, BrokerParamLogin,
  BrokerParamOrderPrice, BrokerParamSeatBelt, BrokerParamAutoMrgn, BrokerParamCondDistance,
  BrokerParamCondDistanceE, BrokerParamMaxQuantity, BrokerParamPanicFlg, BrokerParamGoneToPeeFlg,
  BrokerParamManualPrices, BrokerParamCrossCurrency, BrokerParamPanicLevel, BrokerParamIntrMultNone,
  BrokerParamEqtyEnabledFlg, BrokerParamEqtyStop, BrokerParamEqtyLimit
};
static_assert(BrokerParamAcctID2 == 60 && BrokerParamEqtyLimit == 81, "request-parameter numbers are fixed");
