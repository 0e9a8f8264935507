/*
 * Answers the game's questions about the machine and carries out its requests on a Linux desktop.
 * Memory, reachability and the clock use an override when one is set and otherwise ask the system.
 * Screen size comes from the running engine, with stored numbers standing in when there is none. A
 * URL goes to the log file if one is set, else to the launcher, which starts out as
 * spawnDetached().
 */
#include "platform/DesktopAppServices.h"

#include <cmath>

#include <SDL_video.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/SafeFile.h"
#include "platform/LocalClock.h"

namespace qf {

namespace {

// A file that cannot be opened gives an empty string, which the route parsers below take as no
// routes.
std::string readFile(const char* path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

// Parses the text of /proc/net/route, where the flags are hexadecimal. Destination and mask must
// both be zero, since a zero destination with a longer mask covers only part of the address space.
// Flags 0003 have the up bit without the reject bit and count; 0201 has both and does not.
bool ipv4Default(std::string_view table) {
    std::istringstream in{std::string(table)};
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        if (iface != "lo" && dest == "00000000" && mask == "00000000" && (fl & kRouteUp) && !(fl & kRouteReject))
            return true;
    }
    return false;
}

// The IPv6 table has no header, so the first line is parsed too, and the interface name comes
// last. Here a prefix length of 00 does the work of the zero mask.
bool ipv6Default(std::string_view table) {
    std::istringstream in{std::string(table)};
    std::string line;
    const std::string any(32, '0');
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string dest, destLen, src, srcLen, next, metric, refcnt, use, flags, iface;
        if (!(f >> dest >> destLen >> src >> srcLen >> next >> metric >> refcnt >> use >> flags >> iface)) continue;
        unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        if (iface != "lo" && dest == any && destLen == "00" && (fl & kRouteUp) && !(fl & kRouteReject)) return true;
    }
    return false;
}

}  // namespace

DesktopAppServices::DesktopAppServices(std::filesystem::path dataDir)
    : dataDir_(dataDir.empty() ? defaultDataDirectory() : std::move(dataDir)), launcher_(&spawnDetached) {}

std::filesystem::path DesktopAppServices::defaultDataDirectory() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "quillfarrow";
    std::filesystem::path home;
    // An empty HOME counts as unset; the password database is asked next, and the current folder
    // is the last resort.
    if (const char* h = std::getenv("HOME"); h && h[0]) home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    else home = ".";
    return home / ".local" / "share" / "quillfarrow";
}

void DesktopAppServices::setDataDirectory(std::filesystem::path dir) {
    dataDir_ = dir.empty() ? defaultDataDirectory() : std::move(dir);
}

std::string DesktopAppServices::checkDataDirectory(const std::filesystem::path& dir, const std::string& profileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string where = "the data folder " + dir.string();
    // symlink_status() looks at the link itself. Following it at once would make a dangling link
    // look like an absent folder, and the code would go on to create one.
    fs::file_status st = fs::symlink_status(dir, ec);
    if (fs::is_symlink(st) && !fs::exists(fs::status(dir, ec))) return where + " is a link to nothing";
    if (fs::exists(st) && !fs::is_directory(fs::status(dir, ec))) return where + " is not a folder";
    if (!fs::exists(st)) {
        fs::create_directories(dir, ec);
        if (ec) return where + " cannot be made: " + ec.message();
    }
    const fs::path profile = dir / profileName;
    const std::string file = "the profile " + profile.string();
    st = fs::symlink_status(profile, ec);
    if (fs::is_symlink(st) && !fs::exists(fs::status(profile, ec))) return file + " is a link to nothing";
    if (fs::exists(st) && fs::is_directory(fs::status(profile, ec))) return file + " is a folder";
    // Every file the game opens there must be a regular file or absent: a pipe or
    // a device would block the game on open or on read, beyond any signal.
    for (const std::string& name :
         {profileName, profileName + "-journal", profileName + "-wal", profileName + "-shm",
          std::string("analytics.jsonl"), std::string("analytics.jsonl.1"), std::string("notifications.json")})
        if (std::string what = notARegularFile(dir / name); !what.empty())
            return "the data folder's " + name + " is " + what + ", not a regular file (" + (dir / name).string() + ")";
    return "";
}

// Forks twice: the middle child exits at once and is reaped here, while the grandchild becomes the
// program. The caller blocks until the exec has succeeded or failed, not until the program ends.
bool DesktopAppServices::spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // Built before the fork, because the child of a threaded process should not allocate memory.
    // The pointers lead into argv's strings, which must stay unchanged until the exec.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // A session of its own keeps the program clear of signals from the game's terminal.
            setsid();
            execvp(args[0], args.data());
            int err = errno;
            (void)!write(report[1], &err, sizeof err);
            // _exit() skips the exit handlers and stdio buffers copied from the game, which would
            // otherwise run or be flushed a second time.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    // The parent's copy of the write end must go first, or the read below would never see the end
    // of the pipe.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int err = 0;
    ssize_t n;
    while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    // Both tests are needed: if the second fork fails, the pipe also closes with nothing written,
    // so n is 0 although no program started.
    return forked && n == 0;
}

bool DesktopAppServices::hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    return ipv4Default(ipv4Routes) || ipv6Default(ipv6Routes);
}

int DesktopAppServices::systemMemoryMB() const {
    if (memoryOverride_) return *memoryOverride_;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 4194304 pages of 4096 bytes
    // give 16384. The 0 returned above means the size is unknown.
    return int((long long)pages * pageSize / (1024 * 1024));
}

bool DesktopAppServices::internetReachable() const {
    if (reachableOverride_) return *reachableOverride_;
    // A default route shows only that packets have a way out; no host is contacted.
    return hasDefaultRoute(readFile("/proc/net/route"), readFile("/proc/net/ipv6_route"));
}

void DesktopAppServices::quit() {
    if (Engine::exists()) Engine::current().quit();
}

void DesktopAppServices::vibrate() {
    if (onVibrate) onVibrate();
}

int DesktopAppServices::screenWidth() const { return Engine::exists() ? Engine::current().screen().width : width_; }

int DesktopAppServices::screenHeight() const { return Engine::exists() ? Engine::current().screen().height : height_; }

// A set hook takes the request alone: neither the engine's screen nor the stored size is changed
// here.
void DesktopAppServices::requestResolution(int width, int height, bool fullscreen) {
    if (onResolutionRequest) {
        onResolutionRequest(width, height, fullscreen);
    } else if (Engine::exists()) {
        // No window to resize: the request is the new screen.
        ScreenState& s = Engine::current().screen();
        s.width = width, s.height = height, s.fullScreen = fullscreen;
    } else {
        setScreenSize(width, height);
    }
}

void DesktopAppServices::setNeverSleep(bool on) {
    neverSleep_ = on;
    // Without an initialised video subsystem these do nothing; the window reads neverSleep().
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

int64_t DesktopAppServices::localClockTicks() const {
    if (!clockStart_) return localClockTicksNow();
    // With a start but no elapsed function, the clock stands still at its start.
    const double elapsed = clockElapsed_ ? clockElapsed_() : 0.0;
    return *clockStart_ + int64_t(std::llround(elapsed * double(kTicksPerSecond)));
}

bool DesktopAppServices::launchUrl(const std::string& url) {
    if (!urlLog_.empty()) {
        std::FILE* f = std::fopen(urlLog_.c_str(), "a");
        if (!f) return false;
        bool ok = std::fprintf(f, "%s\n", url.c_str()) > 0;
        // fclose() comes before ok so that the file is closed even after a failed print. Its
        // result counts too, as buffered text may only reach the disk, or fail to, at this point.
        return std::fclose(f) == 0 && ok;
    }
    return launcher_ && launcher_({"xdg-open", url});
}

}  // namespace qf
