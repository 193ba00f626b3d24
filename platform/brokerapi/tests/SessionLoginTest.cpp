/*
 * Exercises session login over a generated server configuration. It covers the callback status
 * sequence and the thread the callbacks run on, choosing a trading session with a PIN, and the
 * failure text for each kind of bad input or configuration. It also checks that the server clock
 * follows the replay speed and that releasing the session from inside its own status callback ends
 * it. Each test builds a scratch folder and a Connection, logs in, and waits on the recorder for
 * the status it expects.
 */
#include <algorithm>

#include "SimTestSupport.h"

using simtest::baseHosts;
using simtest::Connection;
using simtest::Event;
using simtest::ServerDir;

TEST(SessionLogin, ConnectsWithStatusSequenceOnItsOwnThreadAndLogsOut) {
  ServerDir dir;
  std::string url = dir.hosts(baseHosts());
  Connection c;
  // Before any login the server time reads exactly zero.
  EXPECT_EQ(0.0, c.session->getServerTime());
  ASSERT_TRUE(c.login(url));
  // A second login while already connected is refused synchronously, and the session stays
  // Connected.
  EXPECT_FALSE(c.session->login("demo", "secret", url.c_str(), "Demo")) << "second login while connected";
  EXPECT_EQ(BrokerStatusConnected, c.session->getSessionStatus());
  c.session->logout();
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusDisconnected));
  // The whole status history, including the final Disconnected, is compared as one sequence.
  EXPECT_EQ((std::vector<int>{1, 3, 5, 0}), c.recorder.statuses());
  // Every recorded callback must come from the session's own thread, never the test thread.
  for (const Event& e : c.recorder.events()) EXPECT_NE(std::this_thread::get_id(), e.thread) << e.kind;
  // After logout the session hands out neither a table manager nor login rules.
  EXPECT_EQ(nullptr, c.session->getTableManager());
  EXPECT_EQ(nullptr, c.session->getLoginRules());
}

TEST(SessionLogin, TradingSessionIsChosenWithItsPin) {
  ServerDir dir;
  // DESK1 has a PIN and DESK2 has none; the user lists both, in that order, and is limited to
  // account 1002.
  std::string url = dir.hosts(baseHosts("speed = max\n",
                                        "\n[trading_session DESK1]\nname = Main desk\ndescription = Primary\npin = 4321\n"
                                        "\n[trading_session DESK2]\nname = Spare\n"
                                        "\n[user pinned]\npassword = pw\ntrading_sessions = DESK1, DESK2\naccounts = 1002\n"));
  Connection c;
  ASSERT_TRUE(c.session->login("pinned", "pw", url.c_str(), "Demo"));
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusTradingSessionRequested));
  IBrokerSessionDescriptorCollection* d = c.session->getTradingSessionDescriptors();
  ASSERT_NE(nullptr, d);
  // Descriptors come back in the order the user's trading_sessions key lists them.
  ASSERT_EQ(2, d->size());
  IBrokerSessionDescriptor* first = d->get(0);
  EXPECT_STREQ("DESK1", first->getID());
  EXPECT_STREQ("Main desk", first->getName());
  EXPECT_STREQ("Primary", first->getDescription());
  EXPECT_TRUE(first->requiresPin());
  IBrokerSessionDescriptor* second = d->get(1);
  EXPECT_FALSE(second->requiresPin());
  first->release();
  second->release();
  d->release();
  // The session waits in the trading-session-requested status until a session and PIN are chosen;
  // only then does it move on to Connected.
  c.session->setTradingSession("DESK1", "4321");
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusConnected));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), c.recorder.statuses());
  // The user sees only its own account.
  IBrokerTableManager* m = c.session->getTableManager();
  IBrokerTable* accounts = m->getTable(BrokerTableAccounts);
  // Two accounts exist in baseHosts, but the accounts key limits this user to one row.
  EXPECT_EQ(1, accounts->size());
  accounts->release();
  m->release();
}

struct FailureCase {
  const char* name;
  // Worked case: an empty hosts string skips writing the file, so the URL points at a Hosts.cfg
  // that does not exist in a fresh folder.
  std::string hosts;  // empty: no Hosts.cfg at all
  const char* user;
  const char* password;
  const char* connection;
  // An empty PIN string makes the test choose DESK9, which is not configured, rather than DESK1.
  const char* pin;  // non-null: choose DESK1 with this PIN
  // Compared as a prefix, because some texts continue with a path or a line reference.
  std::string expected;  // the failure text starts with this
};

TEST(SessionLogin, FailuresGiveClearTextsThenDisconnected) {
  const std::string desk =
      "\n[trading_session DESK1]\npin = 4321\n\n[user pinned]\npassword = pw\ntrading_sessions = DESK1\n";
  const std::vector<FailureCase> cases = {
      {"unknown user", baseHosts(), "nobody", "secret", "Demo", nullptr, "Invalid user name or password"},
      {"wrong password", baseHosts(), "demo", "wrong", "Demo", nullptr, "Invalid user name or password"},
      {"unknown connection", baseHosts(), "demo", "secret", "Live", nullptr, "Unknown connection: Live"},
      {"wrong PIN", baseHosts("", desk), "pinned", "pw", "Demo", "1111", "Wrong PIN for trading session DESK1"},
      {"unknown trading session", baseHosts("", desk), "pinned", "pw", "Demo", "", "Unknown trading session: DESK9"},
      {"missing Hosts.cfg", "", "demo", "secret", "Demo", nullptr, "Server configuration not found: "},
      {"line without a value", baseHosts() + "[faults]\nbroken line\n", "demo", "secret", "Demo", nullptr,
       "Malformed server configuration "},
      {"unknown key", baseHosts() + "[faults]\nexplode = 1\n", "demo", "secret", "Demo", nullptr,
       "Malformed server configuration "},
      {"bad number", baseHosts("history_days = many\n"), "demo", "secret", "Demo", nullptr,
       "Malformed server configuration "},
      {"bad tick file", baseHosts("", "\n[instrument AUD/USD]\nticks = broken.csv\n"), "demo", "secret", "Demo",
       nullptr, "Malformed server configuration "},
  };
  for (const FailureCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    ServerDir dir;
    // Written in every case, but only the bad tick file case names broken.csv in its
    // configuration.
    dir.write("broken.csv", "time,bid,ask\n2026-03-04 11:00:00,1.1,1.0\n");
    std::string url = fc.hosts.empty() ? dir.path() + "/Hosts.cfg" : dir.hosts(fc.hosts);
    Connection c;
    // login returns true even for inputs that will fail; the failure arrives later as a
    // loginFailed callback followed by Disconnected.
    ASSERT_TRUE(c.session->login(fc.user, fc.password, url.c_str(), fc.connection));
    if (fc.pin != nullptr) {
      ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusTradingSessionRequested));
      c.session->setTradingSession(*fc.pin ? "DESK1" : "DESK9", fc.pin);
    }
    ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusDisconnected));
    std::vector<Event> es = c.recorder.events();
    // Keeps the index of the last loginFailed event, or -1 if there is none.
    int failed = -1;
    for (size_t i = 0; i < es.size(); ++i)
      if (es[i].kind == "loginFailed") failed = static_cast<int>(i);
    ASSERT_GE(failed, 0);
    EXPECT_EQ(0u, es[failed].text.find(fc.expected)) << es[failed].text;
    // The failure text must not echo the password given, for example "wrong" in the wrong-password
    // case.
    EXPECT_EQ(std::string::npos, es[failed].text.find(fc.password)) << "the password never shows";
    // The last recorded event must be the Disconnected status, so nothing is reported after it.
    EXPECT_EQ("status", es.back().kind);
    EXPECT_EQ(BrokerStatusDisconnected, es.back().value);
    EXPECT_EQ(BrokerStatusDisconnected, c.session->getSessionStatus());
    // A failed login leaves the session ready for another attempt.
    EXPECT_EQ(nullptr, c.session->getTableManager());
  }
}

TEST(SessionLogin, MalformedTextNamesTheLine) {
  ServerDir dir;
  const std::string text = baseHosts() + "[faults]\nrefuse_share = 2\n";
  // The text ends with a newline, so the newline count equals the 1-based number of its last line,
  // which is the refuse_share line; for example, five newline-terminated lines give 5.
  const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  std::string url = dir.hosts(text);
  Connection c;
  ASSERT_TRUE(c.session->login("demo", "secret", url.c_str(), "Demo"));
  ASSERT_TRUE(c.recorder.waitStatus(BrokerStatusDisconnected));
  std::string failure;
  for (const Event& e : c.recorder.events())
    if (e.kind == "loginFailed") failure = e.text;
  // The failure text names both the line and the offending key.
  EXPECT_NE(std::string::npos, failure.find("line " + std::to_string(line) + ": refuse_share")) << failure;
}

TEST(SessionLogin, ServerTimeFollowsTheReplayClock) {
  ServerDir dir;
  // One tick a minute at 600x: a simulated minute passes every 100 ms.
  std::string url = dir.hosts(baseHosts("speed = 600\n",
                                        "\n[instrument AUD/USD]\nprice = 0.66\ntick_ms = 60000\n"));
  // Offer rows are not recorded, which keeps the event list small while ticks keep flowing.
  Connection c(false);
  ASSERT_TRUE(c.login(url));
  const double start = 46085.5;  // 2026-03-04 12:00 UTC
  // Server time is measured in days, so a tolerance of 1.0 / 24 allows one hour around the
  // configured start.
  double t0 = c.session->getServerTime();
  EXPECT_NEAR(start, t0, 1.0 / 24);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls every 5 ms for at most 5 seconds until one simulated minute (1.0 / 1440 of a day) has
  // passed.
  while (c.session->getServerTime() < t0 + 1.0 / 1440 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(c.session->getServerTime(), t0 + 1.0 / 1440) << "a simulated minute has passed";
}

namespace {

// Holds the session's last reference and drops it from inside the status-3 callback.
class DropsSessionOnConnect : public IBrokerSessionStatus {
 public:
  // The flag is shared, so the test can still read it after the listener has deleted itself.
  DropsSessionOnConnect(std::shared_ptr<std::atomic<bool>> gone) : gone_(std::move(gone)) {}
  long addRef() override { return ++refs_; }
  // Deletes itself when the count reaches zero and sets the flag first, because nothing of the
  // object may be touched after delete.
  long release() override {
    long n = --refs_;
    if (n == 0) {
      *gone_ = true;
      delete this;
    }
    return n;
  }
  void onSessionStatusChanged(int status) override {
    // Drops the session's last reference from inside the session's own callback.
    if (status == BrokerStatusConnected) session->release();
  }
  void onLoginFailed(const char*) override {}
  IBrokerSession* session = nullptr;

 private:
  // Starts at 1 for the reference held by the code that created the listener.
  std::atomic<long> refs_{1};
  std::shared_ptr<std::atomic<bool>> gone_;
};

}  // namespace

TEST(SessionLogin, ReleasingTheSessionInsideItsCallbackEndsItCleanly) {
  ServerDir dir;
  std::string url = dir.hosts(baseHosts());
  auto gone = std::make_shared<std::atomic<bool>>(false);
  auto* listener = new DropsSessionOnConnect(gone);
  listener->session = BrokerTransport::createSession();
  listener->session->subscribeSessionStatus(listener);
  // From here on the test must not rely on the listener except through the session, which keeps it
  // alive.
  listener->release();  // the session holds the listener now
  ASSERT_TRUE(listener->session->login("demo", "secret", url.c_str(), "Demo"));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!*gone && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(*gone) << "the session ended and let go of its listener";
}
