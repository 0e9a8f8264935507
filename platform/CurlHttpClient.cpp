/*
 * Performs one blocking GET on a fresh curl handle, which the unique_ptr frees on each way out;
 * set-up and result handling come from the shared transfer helpers.
 */
#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <memory>

#include "platform/CurlTransfer.h"

namespace qf {

HttpResponse CurlHttpClient::get(const std::string& url, const HttpRequestOptions& options) {
    curl::initialise();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        HttpResponse out;
        out.error = "could not start a transfer";
        return out;
    }
    curl::Transfer t;
    CURL* h = curl.get();
    curl::configure(h, url, options, t);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    // Blocks until the transfer ends or times out; t has the body and error text by then.
    return curl::response(h, curl_easy_perform(h), t);
}

}  // namespace qf
