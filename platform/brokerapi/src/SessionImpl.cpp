// The session object handed to the caller: a facade over the engine, which may outlive it for a
// moment when the last reference is dropped inside a callback.
#include "RefCounted.h"
#include "Requests.h"
#include "Responses.h"
#include "SessionEngine.h"
#include "brokerapi/BrokerTransport.h"

namespace brokersim {
namespace {

// Forwards every call to the engine, which does all the work on its own thread.
class SessionImpl : public RefCounted<IBrokerSession> {
 public:
  // The session thread starts as soon as the facade is created, before any login.
  SessionImpl() : engine_(std::make_shared<SessionEngine>()) { engine_->start(); }

  bool login(const char* u, const char* p, const char* url, const char* c) override { return engine_->login(u, p, url, c); }
  void logout() override { engine_->logout(); }
  int getSessionStatus() override { return engine_->status(); }
  void subscribeSessionStatus(IBrokerSessionStatus* l) override { engine_->subscribeStatus(l); }
  void unsubscribeSessionStatus(IBrokerSessionStatus* l) override { engine_->unsubscribeStatus(l); }
  IBrokerSessionDescriptorCollection* getTradingSessionDescriptors() override { return engine_->descriptors(); }
  void setTradingSession(const char* id, const char* pin) override { engine_->setTradingSession(id, pin); }
  void subscribeResponse(IBrokerResponseListener* l) override { engine_->subscribeResponse(l); }
  void unsubscribeResponse(IBrokerResponseListener* l) override { engine_->unsubscribeResponse(l); }
  // Each call builds a new factory.
  IBrokerRequestFactory* getRequestFactory() override { return new RequestFactoryImpl; }
  IBrokerResponseReaderFactory* getResponseReaderFactory() override { return new ResponseReaderFactoryImpl; }
  void sendRequest(IBrokerRequest* request) override { engine_->send(request); }
  double getServerTime() override { return engine_->serverTime(); }
  void useTableManager(int mode, IBrokerTableManagerListener* l) override { engine_->useTableManager(mode, l); }
  IBrokerTableManager* getTableManager() override { return engine_->tableManager(); }
  IBrokerLoginRules* getLoginRules() override { return engine_->loginRules(); }

 private:
  // The destructor is private, so the object is destroyed through its reference count. shutdown
  // detaches the thread when this runs on the session thread, and the engine then lives on until
  // run returns.
  ~SessionImpl() override { engine_->shutdown(); }
  std::shared_ptr<SessionEngine> engine_;
};

}  // namespace
}  // namespace brokersim

// Creates a session whose engine thread is already running.
IBrokerSession* BrokerTransport::createSession() { return new brokersim::SessionImpl; }
