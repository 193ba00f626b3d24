/*
 * Fetches a URL with a plain HTTP/1.0 GET. A process-wide hook object, when set, may rewrite the
 * URL, answer from a cache and see each received body. The steps are: resolve, check the cache,
 * parse, connect to the first address that accepts, send, read until the peer closes, then split
 * off the headers and check the status.
 */
#include "orvane3/Http.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace orvane3 {
namespace {

// Atomic, so setHooks and get may run on different threads. get reads it once, so one request uses
// one hook object throughout.
std::atomic<IHttpHooks*> gHooks{nullptr};

struct Url {
    std::string host;
    std::string port = "80";
    std::string path = "/";
};

bool parseUrl(const std::string& url, Url& out, std::string& error) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        error = url.find("://") == std::string::npos ? "bad_url" : "unsupported_scheme";
        return false;
    }
    std::string rest = url.substr(scheme.size());
    size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    if (slash != std::string::npos) out.path = rest.substr(slash);
    size_t colon = hostPort.rfind(':');
    if (colon != std::string::npos) {
        out.port = hostPort.substr(colon + 1);
        hostPort.erase(colon);
        if (out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos) {
            error = "bad_url";
            return false;
        }
    }
    out.host = hostPort;
    // Request line injection: the URL must not carry blanks or line ends.
    if (out.host.empty() || url.find_first_of(" \r\n\t") != std::string::npos) {
        error = "bad_url";
        return false;
    }
    return true;
}

bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    // True only when the descriptor is ready; a timeout or a poll error ends the caller's loop.
    return ::poll(&p, 1, timeoutMs) == 1;
}

}  // namespace

void HttpFacility::setHooks(IHttpHooks* hooks) { gHooks.store(hooks); }

IHttpHooks* HttpFacility::hooks() { return gHooks.load(); }

bool HttpFacility::get(const std::string& url, int timeoutMs, std::string& body,
                       std::string& error) {
    IHttpHooks* hooks = gHooks.load();
    std::string resolved = url;
    if (hooks) {
        hooks->resolveUrl(url.c_str(), resolved);
        std::string cached;
        // A cache hit returns at once, without parsing or httpCallback.
        if (hooks->getCache(resolved.c_str(), cached)) {
            body = cached;
            return true;
        }
    }
    Url u;
    if (!parseUrl(resolved, u, error)) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (::getaddrinfo(u.host.c_str(), u.port.c_str(), &hints, &res) != 0 || !res) {
        error = "connect_failed";
        return false;
    }
    int fd = -1;
    for (addrinfo* a = res; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(res);
    if (fd < 0) {
        error = "connect_failed";
        return false;
    }
    // Connection: close lets the reply be read until the peer closes, with no length or chunk
    // handling.
    std::string req = "GET " + u.path + " HTTP/1.0\r\nHost: " + u.host +
                      "\r\nConnection: close\r\nUser-Agent: orvane3\r\n\r\n";
    size_t sent = 0;
    while (sent < req.size()) {
        if (!waitFor(fd, POLLOUT, timeoutMs)) break;
        ssize_t n = ::send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    if (sent < req.size()) {
        ::close(fd);
        error = "send_failed";
        return false;
    }
    std::string response;
    char buf[8192];
    for (;;) {
        // A timeout ends reading. What arrived is still used, so a cut-off reply fails only when
        // its header is incomplete.
        if (!waitFor(fd, POLLIN, timeoutMs)) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        response.append(buf, static_cast<size_t>(n));
        if (response.size() > (64u << 20)) break;  // a script has no use for more
    }
    ::close(fd);
    size_t headerEnd = response.find("\r\n\r\n");
    if (response.compare(0, 5, "HTTP/") != 0 || headerEnd == std::string::npos) {
        error = "bad_response";
        return false;
    }
    size_t sp = response.find(' ');
    // The status is the number after the first blank: "HTTP/1.0 404 Not Found" gives 404.
    int status = sp == std::string::npos ? 0 : std::atoi(response.c_str() + sp + 1);
    body = response.substr(headerEnd + 4);
    // The hooks see the body whatever the status, before a non-2xx status becomes an error.
    if (hooks) hooks->httpCallback(resolved.c_str(), body.data(), static_cast<int>(body.size()));
    if (status < 200 || status >= 300) {
        error = "http_status_" + std::to_string(status);
        return false;
    }
    return true;
}

}  // namespace orvane3
