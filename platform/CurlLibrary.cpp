/*
 * Binds libcurl at run time and hands out one shared table of its functions. load() fills a local
 * table symbol by symbol and copies it out only when it is complete. api() runs load() and the
 * global set-up once, then gives later callers the same outcome, good or bad.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace qf::curl {

namespace {

template <class F>
bool find(void* lib, const char* name, F& fn, std::string& error) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    // Only the first missing name is kept, as later misses find error already filled.
    if (!fn && error.empty()) error = std::string("no ") + name + " in libcurl";
    return fn != nullptr;
}

}  // namespace

bool load(const char* soname, Api& api, std::string& error) {
    error.clear();
    void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        // dlerror() may return null, and a std::string must not be built from that.
        error = why ? why : std::string("cannot open ") + soname;
        return false;
    }
    Api found;
    bool ok = find(lib, "curl_global_init", found.global_init, error);
    ok = find(lib, "curl_easy_init", found.easy_init, error) && ok;
    ok = find(lib, "curl_easy_setopt", found.easy_setopt, error) && ok;
    ok = find(lib, "curl_easy_perform", found.easy_perform, error) && ok;
    ok = find(lib, "curl_easy_getinfo", found.easy_getinfo, error) && ok;
    ok = find(lib, "curl_easy_cleanup", found.easy_cleanup, error) && ok;
    ok = find(lib, "curl_easy_strerror", found.easy_strerror, error) && ok;
    ok = find(lib, "curl_multi_init", found.multi_init, error) && ok;
    ok = find(lib, "curl_multi_add_handle", found.multi_add_handle, error) && ok;
    ok = find(lib, "curl_multi_remove_handle", found.multi_remove_handle, error) && ok;
    ok = find(lib, "curl_multi_perform", found.multi_perform, error) && ok;
    ok = find(lib, "curl_multi_info_read", found.multi_info_read, error) && ok;
    ok = find(lib, "curl_multi_cleanup", found.multi_cleanup, error) && ok;
    if (!ok) {
        dlclose(lib);
        return false;
    }
    api = found;  // the library stays open for the rest of the process
    return true;
}

const Api* api(std::string* error) {
    static std::once_flag once;
    static Api loaded;
    static const Api* result = nullptr;
    static std::string why;
    // Threads arriving during the first call wait here until it ends. Neither result nor why is
    // written afterwards, so both can be read below without a lock.
    std::call_once(once, [] {
        if (!load("libcurl.so.4", loaded, why)) return;
        if (loaded.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            why = "libcurl would not start";
            return;
        }
        result = &loaded;
    });
    if (!result && error) *error = why;
    return result;
}

}  // namespace qf::curl
