/*
 * Prepares a curl handle and turns its outcome into an HttpResponse. configure() points curl at
 * the caller's Transfer, collect() fills it as data arrives, and response() reads it after the
 * end.
 */
#include "platform/CurlTransfer.h"

#include <mutex>

namespace qf::curl {

namespace {

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // With a cap of 10 and 8 bytes held, a chunk of 3 is refused whole. The flag lets response()
    // tell this from other write errors.
    if (t->body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

void initialise() {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void configure(CURL* h, const std::string& url, const HttpRequestOptions& options, Transfer& t) {
    t.cap = options.maxBytes;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // Keeps curl from using signals for timeouts, which is unsuitable in a threaded program.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Stops early when the server announces its size; collect() covers bodies of unannounced
    // length.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quillfarrow");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
}

HttpResponse response(CURL* h, CURLcode rc, Transfer& t) {
    HttpResponse out;
    // Read for failures too, so an error may still carry an HTTP status.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
    if (rc == CURLE_OK) {
        out.completed = true;
        out.body = std::move(t.body);
    } else if (t.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
        out.error = "response larger than the limit";
    } else {
        // The buffer has the more specific text but may be empty, hence the generic one.
        out.error = t.error[0] ? t.error : curl_easy_strerror(rc);
    }
    return out;
}

}  // namespace qf::curl
