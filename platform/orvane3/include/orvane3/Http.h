#pragma once
// The HTTP facility scripts use (host.httpGet in Lua and JavaScript). Before a
// request the application's hooks may rewrite the URL and answer from a
// cache; after a response they hear it. The permission object of the script
// decides whether it may make requests at all (PERMISSION_HTTP).

#include <string>

namespace orvane3 {

class IHttpHooks {
public:
    virtual ~IHttpHooks() = default;
    // `resolved` receives the URL to use; answers 0.
    virtual int resolveUrl(const char* url, std::string& resolved) = 0;
    // True with `response` filled when the request is answered without going out.
    virtual bool getCache(const char* url, std::string& response) = 0;
    // A response arrived (called on the script's thread); answers 0.
    virtual int httpCallback(const char* url, const char* data, int length) = 0;
};

class HttpFacility {
public:
    // Process-wide hooks; null removes them. Not owned. Set before scripts run.
    static void setHooks(IHttpHooks* hooks);
    static IHttpHooks* hooks();

    // Hooks, then (without a cache hit) a plain HTTP/1.0 GET ("http://" URLs
    // only, no TLS); `body` gets the response body. False with a short code
    // in `error`: "bad_url", "unsupported_scheme", "connect_failed",
    // "send_failed", "bad_response", "http_status_<n>".
    static bool get(const std::string& url, int timeoutMs, std::string& body, std::string& error);
};

}  // namespace orvane3
