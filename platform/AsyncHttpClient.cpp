/*
 * Runs downloads on one curl multi handle, driven by the caller's thread. get() either starts a
 * transfer or queues a refusal, and pump() moves both kinds of finished request into a local list
 * before it calls back. No callback therefore runs inside get().
 */
#include "platform/AsyncHttpClient.h"

#include <curl/curl.h>

#include <vector>

#include "platform/AppServices.h"
#include "platform/CurlTransfer.h"

namespace qf {

struct AsyncHttpClient::Transfer {
    CURL* handle = nullptr;
    curl::Transfer sink;
    Done done;
};

AsyncHttpClient::AsyncHttpClient() {
    curl::initialise();
    multi_ = curl_multi_init();
}

AsyncHttpClient::~AsyncHttpClient() {
    // Each easy handle leaves the multi handle before it is freed, and the multi handle goes last.
    // Callbacks still waiting are dropped without being called.
    for (auto& [h, t] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->handle);
        curl_easy_cleanup(t->handle);
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void AsyncHttpClient::get(const std::string& url, Done done, const HttpRequestOptions& options) {
    CURL* h = (multi_ && AppServices::isOpenableUrl(url)) ? curl_easy_init() : nullptr;
    if (!h) {
        refused_[nextRefused_++] = {url, std::move(done)};
        return;
    }
    // On the heap because curl keeps pointers into sink, which must not move while the transfer
    // runs.
    auto t = std::make_unique<Transfer>();
    t->handle = h;
    t->done = std::move(done);
    curl::configure(h, url, options, t->sink);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), h);
    transfers_[h] = std::move(t);
}

void AsyncHttpClient::pump() {
    // Callbacks may start new transfers, so collect first and call afterwards.
    std::vector<std::pair<Done, HttpResponse>> finished;
    for (auto& [id, r] : refused_) {
        HttpResponse out;
        out.error = "only http and https addresses are fetched";
        finished.emplace_back(std::move(r.second), std::move(out));
    }
    refused_.clear();
    if (multi_ && !transfers_.empty()) {
        auto* m = static_cast<CURLM*>(multi_);
        int running = 0;
        curl_multi_perform(m, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = transfers_.find(msg->easy_handle);
            if (it == transfers_.end()) continue;
            Transfer& t = *it->second;
            // Read the result first: msg is no longer valid once its handle is removed from the
            // multi handle.
            HttpResponse out = curl::response(t.handle, msg->data.result, t.sink);
            curl_multi_remove_handle(m, t.handle);
            curl_easy_cleanup(t.handle);
            finished.emplace_back(std::move(t.done), std::move(out));
            transfers_.erase(it);
        }
    }
    // Both maps are settled by now, so a callback may call get(); what it starts waits for a later
    // pump().
    for (auto& [done, response] : finished)
        if (done) done(std::move(response));
}

}  // namespace qf
