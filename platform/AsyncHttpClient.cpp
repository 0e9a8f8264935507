/*
 * Runs HTTP GETs side by side on one libcurl multi handle, without a thread of its own. get()
 * registers a transfer, or a refusal with its reason, and never calls back itself. pump() moves
 * the transfers on, gathers what has ended and only then runs the callbacks.
 */
#include "platform/AsyncHttpClient.h"

#include <vector>

#include "platform/AppServices.h"
#include "platform/CurlTransfer.h"

namespace qf {

// The sink goes to curl::configure at the start and to curl::response at the end, so it is kept
// together with its handle.
struct AsyncHttpClient::Transfer {
    CURL* handle = nullptr;
    curl::Transfer sink;
    Done done;
};

// libcurl is loaded by the first request, not by the client.
AsyncHttpClient::AsyncHttpClient() = default;

AsyncHttpClient::~AsyncHttpClient() {
    if (!multi_) return;
    const curl::Api& api = *curl::api();
    // Requests still under way are dropped without running their callbacks. Their handles leave
    // the multi handle before it is cleaned up, the order libcurl asks for.
    for (auto& [h, t] : transfers_) {
        api.multi_remove_handle(static_cast<CURLM*>(multi_), t->handle);
        api.easy_cleanup(t->handle);
    }
    api.multi_cleanup(static_cast<CURLM*>(multi_));
}

void AsyncHttpClient::get(const std::string& url, Done done, const HttpRequestOptions& options) {
    std::string why = "only http and https addresses are fetched";
    const curl::Api* api = AppServices::isOpenableUrl(url) ? curl::api(&why) : nullptr;
    if (api && !multi_) multi_ = api->multi_init();
    CURL* h = (api && multi_) ? api->easy_init() : nullptr;
    if (!h) {
        if (api) why = "could not start a transfer";
        // The rising key makes pump() answer refusals in the order they were made.
        refused_[nextRefused_++] = {why, std::move(done)};
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->handle = h;
    t->done = std::move(done);
    curl::configure(*api, h, url, options, t->sink);
    api->multi_add_handle(static_cast<CURLM*>(multi_), h);
    transfers_[h] = std::move(t);
}

void AsyncHttpClient::pump() {
    // Callbacks may start new transfers, so collect first and call afterwards.
    std::vector<std::pair<Done, HttpResponse>> finished;
    for (auto& [id, r] : refused_) {
        HttpResponse out;
        out.error = r.first;
        finished.emplace_back(std::move(r.second), std::move(out));
    }
    refused_.clear();
    if (multi_ && !transfers_.empty()) {
        const curl::Api& api = *curl::api();
        auto* m = static_cast<CURLM*>(multi_);
        int running = 0;
        api.multi_perform(m, &running);
        int left = 0;
        while (CURLMsg* msg = api.multi_info_read(m, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = transfers_.find(msg->easy_handle);
            if (it == transfers_.end()) continue;
            Transfer& t = *it->second;
            // Built before the removal below, because libcurl does not keep msg valid past
            // curl_multi_remove_handle.
            HttpResponse out = curl::response(api, t.handle, msg->data.result, t.sink);
            api.multi_remove_handle(m, t.handle);
            api.easy_cleanup(t.handle);
            finished.emplace_back(std::move(t.done), std::move(out));
            transfers_.erase(it);
        }
    }
    for (auto& [done, response] : finished)
        if (done) done(std::move(response));
}

}  // namespace qf
