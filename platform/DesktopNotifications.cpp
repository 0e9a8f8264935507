#include "platform/DesktopNotifications.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <gio/gio.h>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/core/SafeFile.h"
#include "platform/AssetRoot.h"

namespace qf {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr const char* kAppName = "Quillfarrow";

// A packaged icon (assets/icons/NAME.png) as the file URI the notification
// server loads; any other name is passed on as an icon-theme name.
std::string packagedIcon(const std::string& name) {
    // Names with a slash, a backslash or a leading dot never reach the file lookup, so a name
    // cannot lead outside the icons folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.') return name;
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(AssetRoot::file("icons/" + name + ".png"), ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) return name;
    // GLib makes a URI only from an absolute path, hence the conversion above; the string it
    // returns belongs to the caller and is freed once copied.
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    if (!uri) return name;
    std::string out = uri;
    g_free(uri);
    return out;
}

}  // namespace

// One thread running jobs in the order asked. A job returns what the main thread
// does with its answer; those wait in `done` until takeResults().
struct DesktopNotifications::Worker {
    using Then = std::function<void()>;
    using Job = std::function<Then()>;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::vector<Then> done;
    bool running = false, stopping = false;
    std::thread thread{[this] { run(); }};

    ~Worker() { stop(); }
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            running = true;
            lock.unlock();
            Then then;
            try {
                then = job();
            } catch (const std::exception&) {
                // A job that throws found nothing; the reminder stays as it was.
            }
            lock.lock();
            running = false;
            if (then) done.push_back(std::move(then));
            changed.notify_all();
        }
    }
    void post(Job job) {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) return;
        jobs.push_back(std::move(job));
        changed.notify_all();
    }
    std::vector<Then> take() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(done, {});
    }
    bool idle() const { return jobs.empty() && !running; }
    bool busy() const {
        std::lock_guard<std::mutex> lock(mutex);
        return !idle() || !done.empty();
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return idle(); });
    }
    bool waitIdleFor(std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, bound, [this] { return idle(); });
    }
    // Drops what has not started and waits for the running job (each is bounded by
    // its own time-out).
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            jobs.clear();
            changed.notify_all();
        }
        if (thread.joinable()) thread.join();
    }
};

DesktopNotifications::DesktopNotifications(std::filesystem::path dataDir, NotificationService& service, Runner runner,
                                           std::string program, std::function<int64_t()> clock)
    : dataDir_(std::filesystem::absolute(dataDir).lexically_normal()),
      file_(dataDir_ / "notifications.json"),
      service_(service),
      runner_(std::move(runner)),
      program_(std::move(program)),
      clock_(std::move(clock)),
      worker_(std::make_unique<Worker>()) {}

DesktopNotifications::~DesktopNotifications() {
    // A timer being made or a stop asked for at quit still gets its chance; a
    // service that does not answer cannot hold the quit for longer than this.
    worker_->waitIdleFor(std::chrono::milliseconds(kQuitWaitMs));
    worker_->stop();
    quitting_ = true;
    takeResults();
}

void DesktopNotifications::settle() {
    worker_->waitIdle();
    takeResults();
}

void DesktopNotifications::waitUntilIdle() { worker_->waitIdle(); }

bool DesktopNotifications::busy() const { return worker_->busy(); }

void DesktopNotifications::takeResults() {
    for (auto& then : worker_->take()) then();
}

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
    // The text goes to a file beside the real one and is renamed over it only once it is fully on
    // disk, so a reader finds either the old schedule or the new one, never a part.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return false;
    std::string text = j.dump(2) + "\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The call stands before "&& ok" here and below so that it runs even after an earlier failure;
    // otherwise the file could stay open.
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

bool DesktopNotifications::askSystemd() {
    // A user manager that answers; without one, reminders wait for the game.
    if (workerSystemd_ < 0) workerSystemd_ = runner_({"systemctl", "--user", "show-environment"}) == 0 ? 1 : 0;
    return workerSystemd_ == 1;
}

int DesktopNotifications::send(const LocalNotification& n, const std::string&) {
    takeResults();
    int nextId = 1;
    std::map<int, Record> all = load(file_, &nextId);
    Record r;
    r.id = nextId;
    r.fireTicks = n.fireTicks;
    r.title = n.title;
    r.text = n.text;
    r.icon = packagedIcon(n.largeIcon);
    // Recorded first, for the game to show; the timer, if there is a user systemd,
    // is made in the background and recorded when it exists.
    all[r.id] = r;
    if (!store(file_, all, nextId + 1)) return 0;
    pending_.insert(r.id);
    const int64_t seconds = std::max<int64_t>(1, (n.fireTicks - clock_() + kTicksPerSecond - 1) / kTicksPerSecond);
    const std::string unit = kUnitPrefix + std::to_string(r.id);
    // A transient timer that runs the game's own deliverer; argument vector only.
    std::vector<std::string> argv = {"systemd-run",
                                     "--user",
                                     "--quiet",
                                     "--collect",
                                     "--unit=" + unit,
                                     "--on-active=" + std::to_string(seconds) + "s",
                                     "--timer-property=AccuracySec=1s",
                                     "--",
                                     program_,
                                     "--deliver-reminder",
                                     std::to_string(r.id),
                                     "--data-dir",
                                     dataDir_.string()};
    const int id = r.id;
    worker_->post([this, id, unit, argv]() -> Worker::Then {
        const bool systemd = askSystemd();
        const bool ok = systemd && runner_(argv) == 0;
        return [this, id, systemd, ok, unit] {
            systemd_ = systemd ? 1 : 0;
            scheduled(id, systemd ? unit : std::string(), ok || !systemd);
        };
    });
    return r.id;
}

void DesktopNotifications::scheduled(int id, const std::string& unit, bool ok) {
    if (!pending_.erase(id)) return;  // cancelled meanwhile: its stop is queued behind
    if (unit.empty()) return;         // no user systemd: the game shows it
    int nextId = 1;
    std::map<int, Record> all = load(file_, &nextId);
    auto it = all.find(id);
    if (it == all.end()) return;
    if (!ok) {
        // A reminder that could not be scheduled leaves nothing behind.
        all.erase(it);
        store(file_, all, nextId);
        return;
    }
    it->second.unit = unit;
    if (!store(file_, all, nextId)) {
        // Not recorded as a timer: the game shows it, so the timer must not too.
        worker_->post([this, unit]() -> Worker::Then {
            runner_({"systemctl", "--user", "--quiet", "stop", unit + ".timer"});
            return {};
        });
    }
}

NotificationStatus DesktopNotifications::status(int id) {
    takeResults();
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
    takeResults();
    int nextId = 1;
    std::map<int, Record> all = load(file_, &nextId);
    auto it = all.find(id);
    if (it == all.end()) return;  // not ours: nothing is touched
    const Record r = it->second;
    all.erase(it);
    store(file_, all, nextId);
    // A timer still being made is stopped once it exists: the stop runs after it.
    const bool beingMade = pending_.erase(id) > 0;
    std::string unit = r.unit;
    if (beingMade) unit = kUnitPrefix + std::to_string(id);
    if (!unit.empty() && !r.delivered)
        worker_->post([this, unit, beingMade]() -> Worker::Then {
            if (!beingMade || workerSystemd_ == 1)
                runner_({"systemctl", "--user", "--quiet", "stop", unit + ".timer"});
            return {};
        });
    if (r.serverId)
        worker_->post([this, serverId = r.serverId]() -> Worker::Then {
            service_.close(serverId);
            return {};
        });
}

void DesktopNotifications::cancelAll() {
    // Walks its own copy of the schedule, because cancel reloads and rewrites the file for each
    // id.
    for (const auto& [id, r] : load(file_, nullptr)) cancel(id);
}

void DesktopNotifications::pump(int64_t nowTicks) {
    takeResults();
    if (nowTicks < retryTicks_) return;
    std::map<int, Record> all = loadCached(nullptr);
    for (const auto& [id, r] : all)
        if (r.unit.empty() && !r.delivered && nowTicks >= r.fireTicks && !pending_.count(id) && !showing_.count(id)) {
            showing_.insert(id);
            worker_->post([this, id = r.id, icon = r.icon, title = r.title, text = r.text]() -> Worker::Then {
                const uint32_t serverId = service_.notify(kAppName, icon, title, text);
                return [this, id, serverId] { shown(id, serverId); };
            });
        }
}

void DesktopNotifications::shown(int id, uint32_t serverId) {
    showing_.erase(id);
    if (serverId == 0) {
        // A reminder the service did not take stays due and is tried again later.
        retryTicks_ = clock_() + 60 * kTicksPerSecond;
        return;
    }
    int nextId = 1;
    std::map<int, Record> all = loadCached(&nextId);
    auto it = all.find(id);
    if (it == all.end() || it->second.delivered) {
        // Cancelled while it was being shown: it leaves the tray too.
        if (!quitting_)
            worker_->post([this, serverId]() -> Worker::Then {
                service_.close(serverId);
                return {};
            });
        return;
    }
    Record& r = it->second;
    r.serverId = serverId;
    r.delivered = true;
    store(file_, all, nextId);
    if (!quitting_) onReceived.invoke(r.id, r.title, r.text, "channel_id");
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
