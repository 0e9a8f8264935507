#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// One promoted app of the cross-promotion feed.
struct MarlekEntry {
    int screen = 0;  // 1..9, the second-to-last character of "slotid"
    char slot = 0;   // the last character of "slotid"
    std::string adurl;
    std::string imgurl;
};

// The "slots" of a feed in document order; entries whose "slotid" names no screen are
// left out. nullopt when the text is not a feed.
std::optional<std::vector<MarlekEntry>> parseMarlekFeed(std::string_view text);

// The text after the first "=" of a store link; "" when there is none.
std::string marlekPackageName(std::string_view adurl);
// True when any non-empty installed name occurs in the store link.
bool marlekInstalled(std::string_view adurl, const std::vector<std::string>& installed);
// Splits a GetPackageList answer ("a,b,") into trimmed, non-empty names.
std::vector<std::string> splitPackageList(std::string_view answer);

}  // namespace qf
