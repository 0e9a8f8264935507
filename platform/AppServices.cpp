/*
 * Keeps the process-wide backend pointer and does the checks in front of a backend: openUrl
 * filters an address before launchUrl, and setQualityLevel clamps the tier before the hook.
 */
#include "platform/AppServices.h"

#include <algorithm>
#include <cctype>

#include "platform/TestAppServices.h"

namespace qf {

namespace {
AppServices* g_current = nullptr;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

AppServices& AppServices::current() {
    if (g_current) return *g_current;
    static TestAppServices fallback;
    return fallback;
}

void AppServices::setCurrent(AppServices* services) { g_current = services; }

bool AppServices::isOpenableUrl(std::string_view url) {
    size_t rest;
    if (startsWithNoCase(url, "https://")) rest = 8;
    else if (startsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (url.size() == rest || url[rest] == '/') return false;  // no host
    // Whitespace and control bytes could split or disguise the address on its way out.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and get refused as
        // control bytes.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool AppServices::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) return false;
    return launchUrl(url);
}

void AppServices::setQualityLevel(int level) {
    // A level of 7 is stored as 3; the hook runs even when the tier stays the same.
    quality_ = std::clamp(level, 0, 3);
    qualityLevelChanged(quality_);
}

}  // namespace qf
