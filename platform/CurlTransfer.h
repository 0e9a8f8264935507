#pragma once
// What the blocking and the asynchronous HTTP clients set up alike for one curl transfer.
#include "platform/CurlLibrary.h"

#include <string>

#include "platform/HttpClient.h"

namespace qf::curl {

// The body of one transfer, at most cap bytes, and curl's words for a failure.
struct Transfer {
    std::string body;
    size_t cap = 0;
    bool overflow = false;
    char error[CURL_ERROR_SIZE] = {};
};

// The game's fetch: http and https only, redirects too; the request's timeouts and
// size limit; the body and the error text into t, which must outlive the transfer.
void configure(const Api& api, CURL* h, const std::string& url, const HttpRequestOptions& options, Transfer& t);
// A finished transfer as the game sees it: the body only when it completed.
HttpResponse response(const Api& api, CURL* h, CURLcode rc, Transfer& t);

}  // namespace qf::curl
