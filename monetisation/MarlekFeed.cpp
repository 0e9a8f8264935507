/*
 * Turns feed text, store links and package lists into plain values, without network or state.
 * Malformed feed entries are dropped one by one, while a text without a slots array fails as a
 * whole.
 */
#include "monetisation/MarlekFeed.h"

#include <nlohmann/json.hpp>

namespace qf {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string stringMember(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return (it != o.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<std::vector<MarlekEntry>> parseMarlekFeed(std::string_view text) {
    // The false argument turns exceptions off; bad JSON comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto slots = doc.find("slots");
    if (slots == doc.end() || !slots->is_array()) return std::nullopt;
    std::vector<MarlekEntry> out;
    for (const auto& s : *slots) {
        if (!s.is_object()) continue;
        std::string id = stringMember(s, "slotid");
        // The screen digit picks a saved rotation key, so anything but 1..9 is unusable.
        if (id.size() < 2) continue;
        // For "ad3b" the digit is '3' and the slot 'b', giving screen 3.
        char digit = id[id.size() - 2];
        if (digit < '1' || digit > '9') continue;
        out.push_back({digit - '0', id.back(), stringMember(s, "adurl"), stringMember(s, "imgurl")});
    }
    return out;
}

std::string marlekPackageName(std::string_view adurl) {
    // "details?id=com.a.b" gives "com.a.b"; anything following the name in the link stays
    // attached.
    size_t eq = adurl.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(adurl.substr(eq + 1));
}

bool marlekInstalled(std::string_view adurl, const std::vector<std::string>& installed) {
    for (const std::string& name : installed)
        if (!name.empty() && adurl.find(name) != std::string_view::npos) return true;
    return false;
}

std::vector<std::string> splitPackageList(std::string_view answer) {
    std::vector<std::string> out;
    answer = trim(answer);
    if (answer.empty()) return out;
    // Drops the last character whatever it is, so the answer has to end with a separator: "a,b,"
    // becomes "a,b" and yields a and b.
    answer.remove_suffix(1);  // the trailing separator
    size_t start = 0;
    while (start <= answer.size()) {
        size_t end = answer.find(',', start);
        if (end == std::string_view::npos) end = answer.size();
        std::string_view part = trim(answer.substr(start, end - start));
        if (!part.empty()) out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

}  // namespace qf
