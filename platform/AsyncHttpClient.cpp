#include "platform/AsyncHttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <vector>

#include "platform/AppServices.h"

namespace qf {

struct AsyncHttpClient::Transfer {
    CURL* handle = nullptr;
    std::string body;
    size_t cap = 0;
    bool overflow = false;
    char error[CURL_ERROR_SIZE] = {};
    Done done;
};

namespace {

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<AsyncHttpClient::Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

AsyncHttpClient::AsyncHttpClient() {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

AsyncHttpClient::~AsyncHttpClient() {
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
    auto t = std::make_unique<Transfer>();
    t->handle = h;
    t->cap = options.maxBytes;
    t->done = std::move(done);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quillfarrow");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, t.get());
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
            HttpResponse out;
            curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &out.status);
            CURLcode rc = msg->data.result;
            if (rc == CURLE_OK) {
                out.completed = true;
                out.body = std::move(t.body);
            } else if (t.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
                out.error = "response larger than the limit";
            } else {
                out.error = t.error[0] ? t.error : curl_easy_strerror(rc);
            }
            curl_multi_remove_handle(m, t.handle);
            curl_easy_cleanup(t.handle);
            finished.emplace_back(std::move(t.done), std::move(out));
            transfers_.erase(it);
        }
    }
    for (auto& [done, response] : finished)
        if (done) done(std::move(response));
}

}  // namespace qf
