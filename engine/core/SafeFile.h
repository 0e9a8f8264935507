#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace qf {

// Writes bytes to path so that the file is either whole or untouched: through a
// temporary file beside it, every write, the flush to disk and the close checked,
// then a rename. A device or pipe (say /dev/full) is written in place, with every
// error checked too. Returns "" on success, else why it failed.
std::string writeFileSafely(const std::filesystem::path& path, std::string_view bytes);

}  // namespace qf
