#pragma once
#include <cstddef>
#include <string>

namespace qf {

struct HttpRequestOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxBytes = size_t(8) << 20;  // a larger body fails the request
};

struct HttpResponse {
    bool completed = false;  // a response arrived in full; status tells what it said
    long status = 0;
    std::string body;
    std::string error;  // why it did not complete
    bool ok() const { return completed && status >= 200 && status < 300; }
};

// Blocking HTTP(S) GET. Backends: CurlHttpClient, TestHttpClient.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse get(const std::string& url, const HttpRequestOptions& options = {}) = 0;
};

}  // namespace qf
