#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

namespace qf {

// Scripted responses by exact URL; unknown URLs fail as if offline. Records every request.
class TestHttpClient : public HttpClient {
public:
    std::map<std::string, HttpResponse> responses;
    std::vector<std::string> requests;

    void respond(const std::string& url, long status, std::string body);

    HttpResponse get(const std::string& url, const HttpRequestOptions& options = {}) override;
};

}  // namespace qf
