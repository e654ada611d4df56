// Synchronous HTTP, as the phone platform's URL loading offers it: one request on the
// calling thread, bounded by a time-out, HTTPS peers always verified.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    // The platform's default time-out of a URL request.
    static constexpr long kDefaultTimeoutMs = 60000;

    std::string method = "GET";
    std::string url;                    // http:// or https:// only
    const std::string* body = nullptr;  // sent when given, whatever the method
    std::vector<std::pair<std::string, std::string>> headers;
    long timeoutMs = kDefaultTimeoutMs;
    std::string extraCAFile;  // trusted besides the system's certificate authorities
    // Once set, the transfer stops (seen within about a second while nothing arrives).
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
    bool received = false;  // a reply came, whatever its status
    long status = 0;
    std::string body;
    std::string error;  // why no reply came
    bool untrustedPeer = false;  // the server's certificate was refused
};

class HttpClient {
  public:
    // A reply body larger than this fails the request rather than filling memory.
    static constexpr size_t kMaxBody = 64u * 1024 * 1024;

    static HttpResponse send(const HttpRequest& request);
    // Readies the HTTP and TLS libraries at once. A long-lived worker made after this
    // ends, at exit, before their clean-up runs, so its per-thread state is freed.
    static void prepare();
};
