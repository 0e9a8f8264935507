#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

// Installed applications of a Linux desktop: the ids of the XDG desktop entries
// (applications/*.desktop under $XDG_DATA_HOME and $XDG_DATA_DIRS; "kde/org.x.desktop"
// gives "kde-org.x").
std::vector<std::filesystem::path> xdgDataDirectories();
std::vector<std::string> desktopApplicationIds(const std::vector<std::filesystem::path>& dataDirs);

// The ids starting with prefix (case ignored), each followed by a comma ("a,b,"); "" when none.
std::string packageList(const std::vector<std::string>& ids, std::string_view prefix);

}  // namespace qf
