/*
 * Turns the desktop's XDG data folders into a comma-separated list of application ids. The
 * environment gives the folders, a walk through each applications folder gives the ids, and a
 * prefix filter builds the text. A folder that cannot be opened adds nothing, and the search goes
 * on with the next.
 */
#include "platform/InstalledPackages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <system_error>

namespace qf {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> splitPaths(const char* text) {
    std::vector<fs::path> out;
    std::string s = text ? text : "";
    size_t start = 0;
    // When no colon is left, end becomes the text's size and start moves past it, which ends the
    // loop. "/a::b" gives only "/a".
    while (start <= s.size()) {
        size_t end = s.find(':', start);
        if (end == std::string::npos) end = s.size();
        // Relative entries are invalid in the XDG lists and ignored.
        if (end > start && s[start] == '/') out.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<fs::path> xdgDataDirectories() {
    std::vector<fs::path> out = splitPaths(std::getenv("XDG_DATA_HOME"));
    if (out.empty()) {
        if (const char* home = std::getenv("HOME"); home && *home) out.push_back(fs::path(home) / ".local/share");
    } else {
        // XDG_DATA_HOME names a single folder, so just the first absolute entry counts.
        out.resize(1);
    }
    std::vector<fs::path> system = splitPaths(std::getenv("XDG_DATA_DIRS"));
    if (system.empty()) system = {"/usr/local/share", "/usr/share"};
    out.insert(out.end(), system.begin(), system.end());
    return out;
}

std::vector<std::string> desktopApplicationIds(const std::vector<fs::path>& dataDirs) {
    std::set<std::string> ids;
    for (const fs::path& dir : dataDirs) {
        fs::path apps = dir / "applications";
        std::error_code ec;
        fs::recursive_directory_iterator it(apps, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Direct children of applications have depth 0; entries deeper than 8 are neither
            // listed nor entered.
            if (it.depth() > 8) {
                it.disable_recursion_pending();
                continue;
            }
            std::error_code fe;
            if (!it->is_regular_file(fe) || it->path().extension() != ".desktop") continue;
            std::string rel = it->path().lexically_relative(apps).replace_extension().generic_string();
            std::replace(rel.begin(), rel.end(), '/', '-');
            // The set lists an id found in several folders once and keeps the result sorted.
            if (!rel.empty()) ids.insert(rel);
        }
    }
    return {ids.begin(), ids.end()};
}

std::string packageList(const std::vector<std::string>& ids, std::string_view prefix) {
    std::string out;
    for (const std::string& id : ids) {
        if (id.size() < prefix.size()) continue;
        // The length check above keeps std::equal within id; tolower needs the unsigned char cast
        // for non-ASCII bytes.
        bool match = std::equal(prefix.begin(), prefix.end(), id.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
        if (match) out += id + ",";
    }
    return out;
}

}  // namespace qf
