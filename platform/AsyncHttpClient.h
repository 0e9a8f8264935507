#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/HttpClient.h"

namespace qf {

// HTTP(S) GETs that never block the caller: pump() advances every transfer a little
// (libcurl's multi interface) and runs the finished ones' callbacks, on the calling thread.
// Same limits as CurlHttpClient: http and https only, at most 5 redirects, timeouts, a size cap.
class AsyncHttpClient {
public:
    using Done = std::function<void(HttpResponse)>;

    AsyncHttpClient();
    ~AsyncHttpClient();
    AsyncHttpClient(const AsyncHttpClient&) = delete;
    AsyncHttpClient& operator=(const AsyncHttpClient&) = delete;

    // A refused address (not http/https), or any address when libcurl cannot be loaded,
    // completes with an error at the next pump().
    void get(const std::string& url, Done done, const HttpRequestOptions& options = {});
    // Call once a frame; returns at once.
    void pump();
    size_t pending() const { return transfers_.size() + refused_.size(); }

    struct Transfer;

private:
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
    std::map<int, std::pair<std::string, Done>> refused_;  // why, and whom to tell
    int nextRefused_ = 0;
};

}  // namespace qf
