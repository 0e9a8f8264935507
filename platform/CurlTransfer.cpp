/*
 * Prepares a curl handle and turns its outcome into an HttpResponse. configure() ties the handle
 * to a Transfer, collect() fills the body piece by piece while curl runs, and response() reads the
 * result once the transfer has ended.
 */
#include "platform/CurlTransfer.h"

namespace qf::curl {

namespace {

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // With a cap of 10 and 8 bytes held, a piece of 2 still fits but a piece of 3 is refused
    // whole.
    if (t->body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

void configure(const Api& api, CURL* h, const std::string& url, const HttpRequestOptions& options, Transfer& t) {
    t.cap = options.maxBytes;
    api.easy_setopt(h, CURLOPT_URL, url.c_str());
    api.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    api.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    api.easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    api.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // This stops a response whose announced length is too large; collect() catches one that
    // announces none.
    api.easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    api.easy_setopt(h, CURLOPT_USERAGENT, "Quillfarrow");
    api.easy_setopt(h, CURLOPT_ERRORBUFFER, t.error);
    api.easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    api.easy_setopt(h, CURLOPT_WRITEDATA, &t);
}

HttpResponse response(const Api& api, CURL* h, CURLcode rc, Transfer& t) {
    HttpResponse out;
    api.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
    if (rc == CURLE_OK) {
        out.completed = true;
        out.body = std::move(t.body);
    } else if (t.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
        // curl reports collect()'s refusal as a write error, so the overflow flag is needed to
        // name the real cause.
        out.error = "response larger than the limit";
    } else {
        out.error = t.error[0] ? t.error : api.easy_strerror(rc);
    }
    return out;
}

}  // namespace qf::curl
