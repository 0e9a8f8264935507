#include "platform/TestHttpClient.h"

namespace qf {

void TestHttpClient::respond(const std::string& url, long status, std::string body) {
    HttpResponse r;
    r.completed = true;
    r.status = status;
    r.body = std::move(body);
    responses[url] = std::move(r);
}

HttpResponse TestHttpClient::get(const std::string& url, const HttpRequestOptions& options) {
    requests.push_back(url);
    auto it = responses.find(url);
    if (it == responses.end()) {
        HttpResponse offline;
        offline.error = "no route to host";
        return offline;
    }
    // The cap applies here too, so callers see the same failure as on a device.
    if (it->second.completed && it->second.body.size() > options.maxBytes) {
        HttpResponse tooLarge;
        tooLarge.error = "response larger than the limit";
        return tooLarge;
    }
    return it->second;
}

}  // namespace qf
