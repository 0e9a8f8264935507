/*
 * Runs one blocking transfer on a fresh easy handle, from the shared options through to the
 * answer, which is read off the handle before it closes.
 */
#include "platform/CurlHttpClient.h"

#include <memory>

#include "platform/CurlTransfer.h"

namespace qf {

HttpResponse CurlHttpClient::get(const std::string& url, const HttpRequestOptions& options) {
    HttpResponse out;
    const curl::Api* api = curl::api(&out.error);
    if (!api) return out;
    // The deleter is the loaded library's own cleanup, so each later return closes the handle.
    std::unique_ptr<CURL, decltype(api->easy_cleanup)> curl(api->easy_init(), api->easy_cleanup);
    if (!curl) {
        out.error = "could not start a transfer";
        return out;
    }
    curl::Transfer t;
    CURL* h = curl.get();
    curl::configure(*api, h, url, options, t);
    api->easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    return curl::response(*api, h, api->easy_perform(h), t);
}

}  // namespace qf
