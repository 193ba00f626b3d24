#pragma once
#include "brokerapi/BrokerTypes.h"

class IBrokerTableManager;
class IBrokerTableManagerListener;
class IBrokerRequestFactory;
class IBrokerRequest;
class IBrokerResponseListener;
class IBrokerResponseReaderFactory;
class IBrokerLoginRules;

// Listener of the session's status. Called on the session's own thread, never inside the
// caller's login()/logout()/setTradingSession().
class IBrokerSessionStatus : public IBrokerAddRef {
 public:
  virtual void onSessionStatusChanged(int status) = 0;  // BrokerSessionStatus
  virtual void onLoginFailed(const char* error) = 0;    // followed by status 0
};

// One trading session the user may choose while the status is 2 (TradingSessionRequested).
class IBrokerSessionDescriptor : public IBrokerAddRef {
 public:
  virtual const char* getID() = 0;
  virtual const char* getName() = 0;
  virtual const char* getDescription() = 0;
  virtual bool requiresPin() = 0;
};

class IBrokerSessionDescriptorCollection : public IBrokerAddRef {
 public:
  virtual int size() = 0;
  virtual IBrokerSessionDescriptor* get(int index) = 0;  // null outside 0..size-1
};

// The connection to one broker server. Thread-safe: any thread may call any operation.
// Listeners are held (addRef) while subscribed.
class IBrokerSession : public IBrokerAddRef {
 public:
  // Starts an asynchronous login; the outcome arrives through the status listeners.
  // False when a login is already under way or the session is connected.
  virtual bool login(const char* user, const char* password, const char* url, const char* connection) = 0;
  // Starts an asynchronous logout (status 5 then 0). Harmless when disconnected.
  virtual void logout() = 0;
  virtual int getSessionStatus() = 0;

  virtual void subscribeSessionStatus(IBrokerSessionStatus* listener) = 0;
  virtual void unsubscribeSessionStatus(IBrokerSessionStatus* listener) = 0;

  // Offered while the status is 2; null when the user has none.
  virtual IBrokerSessionDescriptorCollection* getTradingSessionDescriptors() = 0;
  // Continues the login after status 2. Asynchronous like login().
  virtual void setTradingSession(const char* sessionId, const char* pin) = 0;

  virtual void subscribeResponse(IBrokerResponseListener* listener) = 0;
  virtual void unsubscribeResponse(IBrokerResponseListener* listener) = 0;
  virtual IBrokerRequestFactory* getRequestFactory() = 0;
  virtual IBrokerResponseReaderFactory* getResponseReaderFactory() = 0;
  // Queues the request; its outcome arrives through the response listeners.
  virtual void sendRequest(IBrokerRequest* request) = 0;

  // The server's current time (OLE date, UTC); 0 before the first connection.
  virtual double getServerTime() = 0;

  // Mode BrokerTableManagerYes keeps the tables live; call before login. The listener hears
  // the manager's status changes.
  virtual void useTableManager(int mode, IBrokerTableManagerListener* listener) = 0;
  // Null unless connected in mode BrokerTableManagerYes.
  virtual IBrokerTableManager* getTableManager() = 0;

  // Null unless connected.
  virtual IBrokerLoginRules* getLoginRules() = 0;
};
