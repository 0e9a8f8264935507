/*
 * Replaces files whole and tells regular files from everything else a path can name. A write
 * follows a link to its target, then either writes a device or pipe in place or fills a temporary
 * file that a rename puts over the old one. Failures come back as text built from errno, and an
 * empty string means success.
 */
#include "engine/core/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace qf {
namespace {

std::string osError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Every byte, through short writes and interruptions.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for osError to report.
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

std::string notARegularFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "";
    // lstat saw the link itself; stat overwrites st with the target, which the checks below then
    // judge.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "a link to nothing" : "";
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "not a regular file";
}

int openRegularForAppend(const std::filesystem::path& path) {
    // O_NONBLOCK: a pipe with no reader fails at once instead of waiting for one.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    return fd;
}

std::string writeFileSafely(const std::filesystem::path& requested, std::string_view bytes) {
    namespace fs = std::filesystem;
    if (requested.empty()) return "no file name";
    std::error_code ec;
    fs::path path = requested;
    // Through a link, replace what it points at, not the link.
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) path = target;
    }
    struct stat st {};
    // A rename would put a regular file where the device or pipe was, so those skip the temporary
    // file.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return "it is a folder";
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return osError("cannot open it");
        bool ok = writeAll(fd, bytes);
        std::string why = ok ? "" : osError("cannot write it");
        if (::close(fd) != 0 && ok) why = osError("cannot close it");
        return why;
    }

    fs::path dir = path.parent_path();
    // For saves/a.json this gives saves/.a.json.tmp-XXXXXX, in the same folder because rename
    // cannot cross file systems. mkstemp fills in the X's, so pattern then holds the real name.
    std::string pattern = ((dir.empty() ? fs::path(".") : dir) / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return osError("cannot create a file beside it");
    ::fchmod(fd, 0644);
    std::string why;
    // The flush comes before the rename, or a crash could leave the final name on incomplete data.
    if (!writeAll(fd, bytes)) why = osError("cannot write it");
    else if (::fsync(fd) != 0) why = osError("cannot flush it to disk");
    // Closed even after a failure, but the first reason is the one kept.
    if (::close(fd) != 0 && why.empty()) why = osError("cannot close it");
    if (why.empty() && ::rename(pattern.c_str(), path.c_str()) != 0) why = osError("cannot put it in place");
    if (!why.empty()) ::unlink(pattern.c_str());
    return why;
}

}  // namespace qf
