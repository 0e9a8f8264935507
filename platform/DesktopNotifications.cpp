#include "platform/DesktopNotifications.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <gio/gio.h>
#include <sstream>
#include <thread>

#include "engine/core/SafeFile.h"
#include "platform/AssetRoot.h"

namespace qf {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr const char* kAppName = "Quillfarrow";

// A packaged icon (assets/icons/NAME.png) as the file URI the notification
// server loads; any other name is passed on as an icon-theme name.
std::string packagedIcon(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.') return name;
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(AssetRoot::file("icons/" + name + ".png"), ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return name;
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    if (!uri) return name;
    std::string out = uri;
    g_free(uri);
    return out;
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::filesystem::path dataDir, NotificationService& service, Runner runner,
                                           std::string program, std::function<int64_t()> clock)
    : dataDir_(std::filesystem::absolute(dataDir).lexically_normal()),
      file_(dataDir_ / "notifications.json"),
      service_(service),
      runner_(std::move(runner)),
      program_(std::move(program)),
      clock_(std::move(clock)) {}

std::map<int, DesktopNotifications::Record> DesktopNotifications::load(const std::filesystem::path& file,
                                                                       int* nextId) {
    std::map<int, Record> out;
    if (nextId) *nextId = 1;
    // A pipe or a device would block the read; the start-up check names it.
    if (!notARegularFile(file).empty()) return out;
    std::ifstream in(file);
    if (!in) return out;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (nextId) *nextId = std::max(1, j.value("nextId", 1));
        for (const auto& e : j.at("reminders")) {
            Record r;
            r.id = e.at("id").get<int>();
            r.fireTicks = e.at("fireTicks").get<int64_t>();
            r.title = e.value("title", "");
            r.text = e.value("text", "");
            r.icon = e.value("icon", "");
            r.unit = e.value("unit", "");
            r.serverId = e.value("serverId", 0u);
            r.delivered = e.value("delivered", false);
            if (r.id > 0) out[r.id] = r;
            if (nextId && r.id >= *nextId) *nextId = r.id + 1;
        }
    } catch (const std::exception&) {
        // A damaged schedule holds nothing of ours.
        out.clear();
    }
    return out;
}

bool DesktopNotifications::store(const std::filesystem::path& file, const std::map<int, Record>& records,
                                 int nextId) {
    nlohmann::json j;
    j["nextId"] = nextId;
    j["reminders"] = nlohmann::json::array();
    for (const auto& [id, r] : records)
        j["reminders"].push_back({{"id", r.id},
                                  {"fireTicks", r.fireTicks},
                                  {"title", r.title},
                                  {"text", r.text},
                                  {"icon", r.icon},
                                  {"unit", r.unit},
                                  {"serverId", r.serverId},
                                  {"delivered", r.delivered}});
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return false;
    std::string text = j.dump(2) + "\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::map<int, DesktopNotifications::Record> DesktopNotifications::records() const { return load(file_, nullptr); }

namespace {
// What identifies one version of the file: a rewrite renames a new file over it.
std::string stampOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "absent";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}
}  // namespace

std::map<int, DesktopNotifications::Record> DesktopNotifications::loadCached(int* nextId) {
    const std::string stamp = stampOf(file_);
    if (!cacheValid_ || stamp != cachedStamp_) {
        cached_ = load(file_, &cachedNextId_);
        cachedStamp_ = stamp;
        cacheValid_ = true;
        ++reads_;
    }
    if (nextId) *nextId = cachedNextId_;
    return cached_;
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) { channels_[channel.id] = channel; }

bool DesktopNotifications::userSystemd() {
    // A user manager that answers; without one, reminders wait for the game.
    if (systemd_ < 0) systemd_ = runner_({"systemctl", "--user", "show-environment"}) == 0 ? 1 : 0;
    return systemd_ == 1;
}

int DesktopNotifications::send(const LocalNotification& n, const std::string&) {
    int nextId = 1;
    std::map<int, Record> all = load(file_, &nextId);
    Record r;
    r.id = nextId;
    r.fireTicks = n.fireTicks;
    r.title = n.title;
    r.text = n.text;
    r.icon = packagedIcon(n.largeIcon);
    if (userSystemd()) {
        int64_t seconds = std::max<int64_t>(1, (n.fireTicks - clock_() + kTicksPerSecond - 1) / kTicksPerSecond);
        r.unit = kUnitPrefix + std::to_string(r.id);
        // A transient timer that runs the game's own deliverer; argument vector only.
        std::vector<std::string> argv = {"systemd-run",
                                         "--user",
                                         "--quiet",
                                         "--collect",
                                         "--unit=" + r.unit,
                                         "--on-active=" + std::to_string(seconds) + "s",
                                         "--timer-property=AccuracySec=1s",
                                         "--",
                                         program_,
                                         "--deliver-reminder",
                                         std::to_string(r.id),
                                         "--data-dir",
                                         dataDir_.string()};
        if (runner_(argv) != 0) return 0;
    }
    all[r.id] = r;
    if (!store(file_, all, nextId + 1)) {
        if (!r.unit.empty()) runner_({"systemctl", "--user", "--quiet", "stop", r.unit + ".timer"});
        return 0;
    }
    return r.id;
}

NotificationStatus DesktopNotifications::status(int id) {
    std::map<int, Record> all = loadCached(nullptr);
    auto it = all.find(id);
    if (it == all.end()) return NotificationStatus::Unknown;
    const Record& r = it->second;
    if (r.delivered) return NotificationStatus::Delivered;
    // A timer that has fired has shown it, even if the service had no id to give.
    if (!r.unit.empty() && clock_() >= r.fireTicks + 5 * kTicksPerSecond) return NotificationStatus::Delivered;
    return NotificationStatus::Scheduled;
}

void DesktopNotifications::cancel(int id) {
    int nextId = 1;
    std::map<int, Record> all = load(file_, &nextId);
    auto it = all.find(id);
    if (it == all.end()) return;  // not ours: nothing is touched
    const Record& r = it->second;
    if (!r.unit.empty() && !r.delivered) runner_({"systemctl", "--user", "--quiet", "stop", r.unit + ".timer"});
    if (r.serverId) service_.close(r.serverId);
    all.erase(it);
    store(file_, all, nextId);
}

void DesktopNotifications::cancelAll() {
    for (const auto& [id, r] : load(file_, nullptr)) cancel(id);
}

bool DesktopNotifications::show(Record& r) {
    // A reminder the service did not take stays due and is tried again later.
    r.serverId = service_.notify(kAppName, r.icon, r.title, r.text);
    r.delivered = r.serverId != 0;
    return r.delivered;
}

void DesktopNotifications::pump(int64_t nowTicks) {
    if (nowTicks < retryTicks_) return;
    int nextId = 1;
    std::map<int, Record> all = loadCached(&nextId);
    bool changed = false;
    for (auto& [id, r] : all)
        if (r.unit.empty() && !r.delivered && nowTicks >= r.fireTicks) {
            if (!show(r)) {
                retryTicks_ = nowTicks + 60 * kTicksPerSecond;
                continue;
            }
            changed = true;
            onReceived.invoke(r.id, r.title, r.text, "channel_id");
        }
    if (changed) store(file_, all, nextId);
}

bool DesktopNotifications::deliver(const std::filesystem::path& dataDir, int id, NotificationService& service) {
    std::filesystem::path file = dataDir / "notifications.json";
    int nextId = 1;
    std::map<int, Record> all = load(file, &nextId);
    auto it = all.find(id);
    if (it == all.end() || it->second.delivered) return false;
    Record& r = it->second;
    r.serverId = service.notify(kAppName, r.icon, r.title, r.text);
    if (r.serverId == 0) return false;  // not shown: the next start shows it instead
    r.delivered = true;
    store(file, all, nextId);
    return true;
}

int DesktopNotifications::runAndWait(const std::vector<std::string>& argv, int timeoutMs) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Quiet: the answers are in the exit status.
        std::FILE* null = std::freopen("/dev/null", "w", stdout);
        (void)null;
        null = std::freopen("/dev/null", "w", stderr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            // A command that hangs (a bus that does not answer) must not hold the game.
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return -1;
    int code = WEXITSTATUS(status);
    return code == 127 ? -1 : code;
}

}  // namespace qf
