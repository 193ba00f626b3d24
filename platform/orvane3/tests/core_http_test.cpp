// The HTTP facility: hooks around each request, and a real GET against a
// one-shot local server.

#include "orvane3/Http.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace orvane3 {
namespace {

// resolveUrl replaces the first "$(host)" with replacement, and 7 is that token's length. getCache
// records every URL it is asked about and answers only when cached is non-empty. httpCallback
// records "url body" for each fetched response.
class RecordingHooks : public IHttpHooks {
public:
    int resolveUrl(const char* url, std::string& resolved) override {
        resolved = std::string(url);
        size_t p = resolved.find("$(host)");
        if (p != std::string::npos) resolved.replace(p, 7, replacement);
        return 0;
    }
    bool getCache(const char* url, std::string& response) override {
        asked.push_back(url);
        if (cached.empty()) return false;
        response = cached;
        return true;
    }
    int httpCallback(const char* url, const char* data, int length) override {
        heard.push_back(std::string(url) + " " + std::string(data, length));
        return 0;
    }
    std::string replacement = "127.0.0.1";
    std::string cached;
    std::vector<std::string> asked;
    std::vector<std::string> heard;
};

// The hooks are global to HttpFacility. The destructor clears them so later tests run without
// hooks, even when an ASSERT leaves a test early.
struct HooksGuard {
    explicit HooksGuard(IHttpHooks* h) { HttpFacility::setHooks(h); }
    ~HooksGuard() { HttpFacility::setHooks(nullptr); }
};

// Every URL here is refused before any connection is made. Only the http scheme is taken, and a
// scheme is required. Spaces and CR/LF in the URL are refused, so no extra header can be slipped
// into the request. An empty host or a non-numeric port is also refused.
TEST(CoreHttp, RefusesWhatItCannotFetchSafely) {
    struct Case {
        const char* url;
        const char* error;
    } cases[] = {
        {"https://example.org/", "unsupported_scheme"},
        {"example.org/", "bad_url"},
        {"http://example.org/a b", "bad_url"},
        {"http://example.org/\r\nX-Injected: 1", "bad_url"},
        {"http://:80/", "bad_url"},
        {"http://example.org:x/", "bad_url"},
    };
    for (const Case& c : cases) {
        std::string body, error;
        EXPECT_FALSE(HttpFacility::get(c.url, 1000, body, error)) << c.url;
        EXPECT_EQ(error, c.error) << c.url;
    }
}

TEST(CoreHttp, ACacheHitAnswersWithoutGoingOut) {
    RecordingHooks hooks;
    hooks.cached = "from cache";
    HooksGuard guard(&hooks);
    std::string body, error;
    ASSERT_TRUE(HttpFacility::get("http://$(host)/quotes", 1000, body, error)) << error;
    EXPECT_EQ(body, "from cache");
    // The cache is asked with the resolved URL, so resolveUrl runs before getCache. The empty
    // heard list shows that a cache hit calls no httpCallback.
    EXPECT_EQ(hooks.asked, std::vector<std::string>{"http://127.0.0.1/quotes"});
    EXPECT_TRUE(hooks.heard.empty());
}

TEST(CoreHttp, GetsTheBodyFromAServerAndTellsTheHooks) {
    // The socket is bound to loopback with port 0 (addr is zeroed), so the kernel picks a free
    // port. getsockname then reads that port back for the URL.
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int port = ntohs(addr.sin_port);

    std::string request;
    // The peer accepts one connection and keeps what a single recv returns as the request. It
    // sends an HTTP/1.0 reply and closes the connection, which marks the end of the body.
    std::thread peer([&] {
        int c = ::accept(server, nullptr, nullptr);
        if (c < 0) return;
        char buf[2048];
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n > 0) request.assign(buf, static_cast<size_t>(n));
        const char reply[] = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nEUR/USD 1.1";
        ::send(c, reply, sizeof reply - 1, 0);
        ::close(c);
    });
    RecordingHooks hooks;
    HooksGuard guard(&hooks);
    std::string body, error;
    std::string url = "http://$(host):" + std::to_string(port) + "/rates?x=1";
    bool ok = HttpFacility::get(url, 2000, body, error);
    // The join comes before any assertion, so request is fully written and the thread never
    // outlives the test.
    peer.join();
    ::close(server);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(body, "EUR/USD 1.1");
    // The request must begin with the request line and a Host header that names the resolved host
    // without the port.
    EXPECT_EQ(request.find("GET /rates?x=1 HTTP/1.0\r\nHost: 127.0.0.1\r\n"), 0u) << request;
    std::string resolved = "http://127.0.0.1:" + std::to_string(port) + "/rates?x=1";
    // The callback receives the resolved URL, not the "$(host)" form, together with the body
    // alone.
    EXPECT_EQ(hooks.heard, std::vector<std::string>{resolved + " EUR/USD 1.1"});
}

}  // namespace
}  // namespace orvane3
