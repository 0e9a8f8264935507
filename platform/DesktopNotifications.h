#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/LocalNotifications.h"
#include "platform/NotificationService.h"

namespace qf {

// Local notifications on the Linux desktop. Each reminder is recorded in a
// schedule file in the data folder. With a user systemd, a reminder is handed to
// it as a transient timer that runs this program to show it, so it appears even
// when the game is closed; otherwise the game shows it when it is due while it
// runs. Showing goes through the session's notification service; the server ids
// it returns are recorded, and only those are ever closed.
//
// systemctl, systemd-run and the bus calls run in order on one background thread
// of this object, so a slow or hung service never holds a frame; what they found
// (timer made or not, the server's id) is taken in on the main thread by a later
// pump(). The schedule file is written on the main thread only.
class DesktopNotifications : public LocalNotifications {
public:
    // Runs a program (no shell) and gives its exit status; -1 when it could not run.
    using Runner = std::function<int(const std::vector<std::string>& argv)>;
    static constexpr const char* kUnitPrefix = "quillfarrow-reminder-";

    struct Record {
        int id = 0;
        int64_t fireTicks = 0;
        std::string title, text, icon;
        std::string unit;         // the systemd timer's unit, empty for in-game delivery
        uint32_t serverId = 0;    // the notification service's id once shown
        bool delivered = false;
    };

    // `program` is what the systemd timer runs: argv[0] of this game.
    DesktopNotifications(std::filesystem::path dataDir, NotificationService& service, Runner runner,
                         std::string program, std::function<int64_t()> clock);
    // Waits for the background work, at most kQuitWaitMs, then drops what has not
    // started; the schedule on disk stays as it was (a reminder whose timer was not
    // made is shown by the game at its next run).
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;
    static constexpr int kQuitWaitMs = 3000;

    void registerChannel(const NotificationChannel& channel) override;
    NotificationStatus status(int id) override;
    void cancel(int id) override;
    void cancelAll() override;
    int send(const LocalNotification& n, const std::string& channelId) override;
    void pump(int64_t nowTicks) override;

    // Whether reminders go to a user systemd, as far as the background thread has
    // found out yet (it asks once, then remembers).
    bool userSystemd() const { return systemd_ == 1; }
    // Waits until every command and bus call asked for so far has finished and takes
    // in what they found (tests, and the end of a run).
    void settle();
    // Waits as settle() does but leaves the answers for the next pump() (tests).
    void waitUntilIdle();
    // Commands and bus calls asked for and not yet taken in.
    bool busy() const;
    // The schedule as stored.
    std::map<int, Record> records() const;
    const std::filesystem::path& scheduleFile() const { return file_; }

    // What the systemd timer runs (--deliver-reminder ID): shows reminder `id` of
    // the schedule in `dataDir` and records the server's id. False when there is
    // no such reminder or it could not be shown.
    static bool deliver(const std::filesystem::path& dataDir, int id, NotificationService& service);
    // Runs a program and waits for it (fork and exec, no shell), at most timeoutMs:
    // a program still running then is killed and counts as failed (-1).
    static int runAndWait(const std::vector<std::string>& argv, int timeoutMs);
    static int runAndWait(const std::vector<std::string>& argv) { return runAndWait(argv, kCommandTimeoutMs); }
    static constexpr int kCommandTimeoutMs = 5000;
    // How often the schedule file was read and parsed (it is read again only when it changed).
    size_t scheduleReads() const { return reads_; }

private:
    static std::map<int, Record> load(const std::filesystem::path& file, int* nextId);
    // load(file_), from memory while the file is the one read last.
    std::map<int, Record> loadCached(int* nextId);
    static bool store(const std::filesystem::path& file, const std::map<int, Record>& records, int nextId);
    struct Worker;
    // On the main thread, when the background thread is done with a reminder.
    void scheduled(int id, const std::string& unit, bool ok);
    void shown(int id, uint32_t serverId);
    void takeResults();
    // On the background thread only.
    bool askSystemd();

    std::filesystem::path dataDir_, file_;
    NotificationService& service_;
    Runner runner_;
    std::string program_;
    std::function<int64_t()> clock_;
    int systemd_ = -1;        // what the main thread was told: unknown, 0 no, 1 yes
    int workerSystemd_ = -1;  // the background thread's own answer
    std::set<int> pending_;   // timers being made; the game does not show these itself
    std::set<int> showing_;   // handed to the service, answer not yet in
    bool quitting_ = false;
    // The schedule as read last and what the file looked like then.
    std::map<int, Record> cached_;
    int cachedNextId_ = 1;
    std::string cachedStamp_;
    bool cacheValid_ = false;
    size_t reads_ = 0;
    int64_t retryTicks_ = 0;  // after a failed show, not before this
    std::map<std::string, NotificationChannel> channels_;
    std::unique_ptr<Worker> worker_;  // last: its thread uses the members above
};

}  // namespace qf
