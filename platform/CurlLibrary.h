#pragma once
// libcurl, loaded when the first transfer starts rather than with the game: it and the
// libraries it pulls in cost every launch several milliseconds, and many runs (offline
// ones, tests, bots) never fetch anything.
#include <curl/curl.h>

#include <string>

namespace qf::curl {

// The libcurl functions the game calls.
struct Api {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

// Opens the named library and finds every function of Api in it. False, with why in
// error, when the library or any function is missing; the library then stays closed.
bool load(const char* soname, Api& api, std::string& error);

// The process's libcurl, loaded and set up (curl_global_init) on the first call, from
// any thread; null from then on when it could not be, with why in error.
const Api* api(std::string* error = nullptr);

}  // namespace qf::curl
