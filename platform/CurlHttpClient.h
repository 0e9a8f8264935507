#pragma once
#include "platform/HttpClient.h"

namespace qf {

// libcurl: http and https only (redirects included), timeouts and a size cap.
class CurlHttpClient : public HttpClient {
public:
    HttpResponse get(const std::string& url, const HttpRequestOptions& options = {}) override;
};

}  // namespace qf
