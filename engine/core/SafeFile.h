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

// "" when path is absent or a regular file (through links); else what it is
// instead ("a named pipe", "a folder", "a device", "a socket", "a link to nothing").
// A pipe or a device in the data folder would block the game on open or read.
std::string notARegularFile(const std::filesystem::path& path);

// Opens path for appending (created 0644 if absent) without ever blocking: -1,
// with errno set (EINVAL for anything but a regular file), when it cannot.
int openRegularForAppend(const std::filesystem::path& path);

}  // namespace qf
