/*
 * Drives desktop reminders from the manager's SendNotification down to the notification service,
 * with a recording service, a recording command runner and a clock the test moves by hand. A test
 * makes a backend, sets it as current and then starts the manager, which reaches the backend
 * through that global pointer. Slow work runs on another thread, so checks on its outcome come
 * after settle(). The schedule lives in a folder, so a second backend on the same folder can play
 * the next launch. Later tests hold the service or systemd-run at a gate to show that frames go
 * on.
 */
#include <gtest/gtest.h>

#include "engine/render/ImageFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "monetisation/RewardTimer.h"
#include "platform/DesktopNotifications.h"
#include "platform/TestAppServices.h"
#include "services/MobilePushNotificationManager.h"

namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;
// Ticks in one second: a tick is 100 ns, so a reminder five seconds away fires at device.ticks +
// 50,000,000.
constexpr int64_t kSecond = 10'000'000;

// Shows and closes nothing; remembers what it was asked.
class RecordingService : public qf::NotificationService {
public:
    struct Shown {
        std::string title, body, icon;
    };
    std::vector<Shown> shown;
    std::vector<uint32_t> closed;
    // The first notification gets 500, a number the tests look for again in closed and in a
    // record's serverId. It must not be 0, because 0 is how a service says it did not take the
    // notification.
    uint32_t nextId = 500;
    uint32_t notify(const std::string&, const std::string& icon, const std::string& title,
                    const std::string& body) override {
        shown.push_back({title, body, icon});
        return nextId++;
    }
    bool close(uint32_t id) override {
        closed.push_back(id);
        return true;
    }
};

// Owns everything a backend refers to: the folder, the service, the clock and the command log.
// Backends are locals of the test bodies, so they go away before these members do.
class NotificationsTest : public ::testing::Test {
protected:
    // The process id keeps two test runs on one machine apart. Tests in one process share the
    // name, which is why SetUp empties the folder first.
    fs::path dir = fs::temp_directory_path() / ("qf-notify-" + std::to_string(::getpid()));
    qf::Engine engine;
    qf::TestAppServices device;
    RecordingService service;
    // Commands in the order the runner got them. The runner can be called from another thread, so
    // settle() belongs before a read that depends on a command having run.
    std::vector<Argv> ran;
    bool systemd = false;
    int systemdRunStatus = 0;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        device.dataDir = dir;
        qf::AppServices::setCurrent(&device);
    }
    void TearDown() override {
        // The backend was a local of the test body and is gone by now, so the global pointer to it
        // is cleared before the rest is taken down.
        qf::LocalNotifications::setCurrent(nullptr);
        qf::AppServices::setCurrent(nullptr);
        // Instance is static and outlives the fixture, so the manager of this test must not be
        // left in it for the next one.
        MobilePushNotificationManager::Instance.reset();
        fs::remove_all(dir);
    }
    // Builds a backend on the shared folder. Calling it again gives a new backend that finds what
    // the previous one saved, as a restarted game would. The lambdas capture the fixture, so the
    // result must not outlive the test.
    qf::DesktopNotifications backend() {
        return qf::DesktopNotifications(
            dir, service,
            [this](const Argv& argv) {
                ran.push_back(argv);
                // Status 0 means there is a user systemd. The third word is compared because
                // "systemctl --user --quiet stop ..." also starts with systemctl: its third word
                // is "--quiet", so it falls through to the final return and succeeds.
                if (argv[0] == "systemctl" && argv[2] == "show-environment") return systemd ? 0 : 1;
                if (argv[0] == "systemd-run") return systemdRunStatus;
                return 0;
            },
            "/opt/quillfarrow/quillfarrow", [this] { return device.ticks; });
    }
    // One menu start: the manager's first frame.
    MobilePushNotificationManager& start() {
        auto& m = qf::createObject("Notifications").addComponent<MobilePushNotificationManager>();
        // Start-up work is only done once a frame has run, and callers check its effects right
        // after start() returns.
        engine.advanceFrame(1.0f / 60);
        return m;
    }
    // Gives 0 when no id was ever saved, so a test can assert on a non-zero value before it uses
    // the id.
    int stored() { return engine.store().getInt("identifier", 0); }
};

// Two sends in a row must leave one record, the second, under a new id. The first delay is
// 86,400,000 ms, which is 86,400 s or one day; the second is 5999.9 ms, whose fraction of a second
// is dropped to leave 5.
TEST_F(NotificationsTest, OnlyTheLatestReminderStaysAndItsIdIsStored) {
    auto b = backend();
    qf::LocalNotifications::setCurrent(&b);
    auto& m = start();
    m.SendNotification(MobilePushNotificationManager::secondsFromMilliseconds(86'400'000));  // the daily claim
    int daily = stored();
    m.SendNotification(MobilePushNotificationManager::secondsFromMilliseconds(5999.9));  // then a free spin
    auto records = b.records();
    // Asserted rather than expected, because begin() is dereferenced on the next line and the map
    // must not be empty.
    ASSERT_EQ(records.size(), 1u);
    const auto& r = records.begin()->second;
    EXPECT_NE(r.id, daily);
    EXPECT_EQ(stored(), r.id);
    EXPECT_EQ(r.fireTicks, device.ticks + 5 * kSecond) << "5999.9 ms is 5 whole seconds";
    EXPECT_EQ(r.title, "CLAIM REWARD!");
    EXPECT_EQ(r.text, "YOUR DAILY REWARD IS READY!");
}

// With the runner answering 1 to the systemd question, the backend has to show the reminder itself
// from a frame. The reminder is set for 5 s and checked at 4 s and at 5 s, so the exact due moment
// already counts as due.
TEST_F(NotificationsTest, WithoutAUserSystemdTheGameShowsTheReminderWhenDue) {
    auto b = backend();
    qf::LocalNotifications::setCurrent(&b);
    auto& m = start();
    m.SendNotification(5);
    // Waits for the background work started by the send, so that the clock moves only after the
    // lack of a user systemd is known.
    b.settle();
    device.advanceSeconds(4);
    engine.advanceFrame(1.0f / 60);
    b.settle();
    EXPECT_TRUE(service.shown.empty());
    EXPECT_EQ(b.status(stored()), qf::NotificationStatus::Scheduled);
    device.advanceSeconds(1);
    engine.advanceFrame(1.0f / 60);
    b.settle();
    ASSERT_EQ(service.shown.size(), 1u);
    EXPECT_EQ(service.shown[0].title, "CLAIM REWARD!");
    EXPECT_EQ(b.status(stored()), qf::NotificationStatus::Delivered);
    for (const Argv& a : ran) EXPECT_NE(a[0], "systemd-run");
    // The large icon is the packaged picture, handed over as a file the server can load.
    const std::string& icon = service.shown[0].icon;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(icon.rfind("file:///", 0), 0u) << icon;
    EXPECT_TRUE(fs::is_regular_file(icon.substr(7))) << icon;
    EXPECT_TRUE(qf::loadImage(icon.substr(7)).has_value()) << icon;
}

// Follows one reminder through systemd: the exact command that makes the timer, the delivery by a
// separate run, and what a replacement and a cancel do afterwards. The unit name carries the
// reminder's id, which is how the later stop command finds the right timer.
TEST_F(NotificationsTest, WithAUserSystemdTheReminderIsATransientTimerRunningTheGame) {
    systemd = true;
    auto b = backend();
    qf::LocalNotifications::setCurrent(&b);
    auto& m = start();
    m.SendNotification(5);
    b.settle();
    int id = stored();
    ASSERT_NE(id, 0);
    const std::string unit = "quillfarrow-reminder-" + std::to_string(id);
    const Argv expected = {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit, "--on-active=5s",
                           "--timer-property=AccuracySec=1s", "--", "/opt/quillfarrow/quillfarrow",
                           "--deliver-reminder", std::to_string(id), "--data-dir", dir.string()};
    ASSERT_FALSE(ran.empty());
    // Only the last command is compared, since the question whether a user systemd exists may come
    // before it.
    EXPECT_EQ(ran.back(), expected);
    // The timer's run of the game shows it and records the server's id.
    ASSERT_TRUE(qf::DesktopNotifications::deliver(dir, id, service));
    // deliver() is static and knows just the folder, the id and the service, so this backend can
    // learn of the delivery only from the schedule in the folder.
    EXPECT_EQ(b.status(id), qf::NotificationStatus::Delivered);
    // A new reminder stops nothing that already went off, and closes the shown one.
    ran.clear();
    m.SendNotification(60);
    b.settle();
    EXPECT_EQ(service.closed, std::vector<uint32_t>{500});
    // The check covers every systemctl command, so the backend may not ask again whether there is
    // a user systemd either; the answer from the first send must still hold.
    for (const Argv& a : ran) EXPECT_NE(a[0], "systemctl") << "the fired timer is not stopped";
    // Cancelling a pending one stops its timer.
    ran.clear();
    b.cancelAll();
    b.settle();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], (Argv{"systemctl", "--user", "--quiet", "stop",
                            "quillfarrow-reminder-" + std::to_string(stored()) + ".timer"}));
}

// RewardTimer reaches the manager through the sendNotification hook. A delay of 5000 ms must
// arrive as a record due in 5 s, and the hook must be empty once the manager is gone, or a later
// reminder would call into a destroyed object.
TEST_F(NotificationsTest, TheCalendarAndTheWheelReachTheManagerWhileItLives) {
    auto b = backend();
    qf::LocalNotifications::setCurrent(&b);
    auto& m = start();
    RewardTimer::scheduleReminder(5000);
    ASSERT_EQ(b.records().size(), 1u);
    EXPECT_EQ(b.records().begin()->second.fireTicks, device.ticks + 5 * kSecond);
    qf::destroy(m.object());
    // The destroyed object is let go of by the next frame, so the hook is checked after it.
    engine.advanceFrame(1.0f / 60);
    EXPECT_FALSE(RewardTimer::sendNotification);
}

// The timer is made in the background, so the id is stored at once; once the
// failure is in, the reminder is gone and the id names nothing of ours.
TEST_F(NotificationsTest, AFailedScheduleLeavesNothingBehind) {
    systemd = true;
    systemdRunStatus = 1;
    auto b = backend();
    qf::LocalNotifications::setCurrent(&b);
    // An id left from earlier, with no record behind it. Whatever id is stored after the failure
    // must be just as unknown to the backend.
    engine.store().setInt("identifier", 3);
    auto& m = start();
    m.SendNotification(5);
    b.settle();
    EXPECT_TRUE(b.records().empty());
    EXPECT_EQ(b.status(stored()), qf::NotificationStatus::Unknown);
    // Never shown by the game either.
    device.advanceSeconds(10);
    engine.advanceFrame(1.0f / 60);
    b.settle();
    EXPECT_TRUE(service.shown.empty());
}

// The first block schedules a reminder for 5 s ahead and ends, leaving it only in the folder. Each
// case then acts as a later launch that finds it there.
TEST_F(NotificationsTest, TheNextStartTakesADeliveredReminderOutOfTheTrayButLeavesAPendingOne) {
    {
        auto b = backend();
        qf::LocalNotifications::setCurrent(&b);
        start().SendNotification(5);
    }
    struct Case {
        double laterSeconds;
        bool closed;
    };
    // The clock is not reset between the cases, so the times add up: the first launch is at 2 s,
    // before the reminder is due, and the second at 2 + 10 = 12 s, after it.
    for (Case c : {Case{2, false}, Case{10, true}}) {
        auto b = backend();
        qf::LocalNotifications::setCurrent(&b);
        device.advanceSeconds(c.laterSeconds);
        b.pump(device.ticks);  // a run that saw it due showed it
        b.settle();
        MobilePushNotificationManager::Instance.reset();
        start();
        b.settle();
        EXPECT_EQ(service.closed.size(), c.closed ? 1u : 0u) << c.laterSeconds;
        EXPECT_EQ(b.records().size(), c.closed ? 0u : 1u) << c.laterSeconds;
    }
}

// Id 77 is in the store but not in the schedule. It must not be passed on to the service, where
// the same number could belong to another program's notification.
TEST_F(NotificationsTest, AStoredIdThatIsNotOursClosesNothing) {
    auto b = backend();
    qf::LocalNotifications::setCurrent(&b);
    engine.store().setInt("identifier", 77);
    start();
    EXPECT_TRUE(service.closed.empty());
    EXPECT_TRUE(ran.size() <= 1u);  // at most the systemd question
}

// Takes an absolute time in ticks, not a delay, so callers add device.ticks themselves. The id
// comes back from send().
qf::LocalNotification reminder(int64_t fireTicks) {
    qf::LocalNotification n;
    n.title = "CLAIM REWARD!";
    n.text = "YOUR DAILY REWARD IS READY!";
    n.fireTicks = fireTicks;
    return n;
}

// The timer runs the game from another folder: the data folder it is given is absolute.
TEST_F(NotificationsTest, ARelativeDataFolderReachesTheTimerAbsolute) {
    systemd = true;
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    fs::create_directories("relative");
    qf::DesktopNotifications b(
        "relative", service,
        [this](const Argv& argv) {
            ran.push_back(argv);
            return 0;
        },
        "/opt/quillfarrow/quillfarrow", [this] { return device.ticks; });
    const int id = b.send(reminder(device.ticks + 5 * kSecond), "channel_id");
    // The working folder is put back before settle(), while the timer command may still be waiting
    // to run. A path resolved only at that point would name the wrong folder.
    fs::current_path(before);
    b.settle();
    ASSERT_NE(id, 0);
    ASSERT_FALSE(ran.empty());
    // The last word of the command is the value of --data-dir.
    EXPECT_EQ(ran.back().back(), (dir / "relative").string());
    EXPECT_TRUE(fs::exists(dir / "relative" / "notifications.json"));
}

// A reminder the notification service did not take is not delivered: it is shown
// again later, and the timer's run says it failed.
class RefusingService : public RecordingService {
public:
    bool refuse = true;
    uint32_t notify(const std::string& app, const std::string& icon, const std::string& title,
                    const std::string& body) override {
        if (refuse) return 0;
        return RecordingService::notify(app, icon, title, body);
    }
};

// Every command fails here, so the game is the one to show the reminder. The first try comes 6 s
// in and is refused, as is the timer's own delivery; neither may set delivered, or the reminder
// would be lost.
TEST_F(NotificationsTest, ADeliveryThatFailsIsNotMarkedDelivered) {
    RefusingService refusing;
    qf::DesktopNotifications b(
        dir, refusing, [](const Argv&) { return 1; }, "/opt/quillfarrow/quillfarrow", [this] { return device.ticks; });
    const int id = b.send(reminder(device.ticks + 5 * kSecond), "channel_id");
    ASSERT_NE(id, 0);
    b.settle();
    device.advanceSeconds(6);
    b.pump(device.ticks);
    b.settle();
    EXPECT_EQ(b.status(id), qf::NotificationStatus::Scheduled);
    EXPECT_FALSE(b.records().at(id).delivered);
    EXPECT_FALSE(qf::DesktopNotifications::deliver(dir, id, refusing));
    EXPECT_FALSE(b.records().at(id).delivered);
    refusing.refuse = false;
    // A refused reminder is tried again after a minute, and 61 s goes just past that.
    device.advanceSeconds(61);
    b.pump(device.ticks);
    b.settle();
    EXPECT_EQ(b.status(id), qf::NotificationStatus::Delivered);
    EXPECT_EQ(refusing.shown.size(), 1u);
}

// The schedule is read when it changes, not every frame.
TEST_F(NotificationsTest, TheScheduleIsReadOnlyWhenItChanges) {
    auto b = backend();
    const int id = b.send(reminder(device.ticks + 60 * kSecond), "channel_id");
    ASSERT_NE(id, 0);
    const size_t before = b.scheduleReads();
    for (int frame = 0; frame < 600; ++frame) {
        b.pump(device.ticks);
        b.status(id);
    }
    EXPECT_LE(b.scheduleReads(), before + 1);
    b.cancel(id);  // the file changes
    EXPECT_EQ(b.status(id), qf::NotificationStatus::Unknown);
}

// Holds whoever calls pass() until the test opens it. The bound only turns a build
// that waits on it from the main thread into a failure instead of a hang.
class Gate {
public:
    // Counts the caller in before holding it, so waitUntilEntered() can return while the caller is
    // still held. The wait gives up the mutex, which is what lets the getters and open() run
    // meanwhile. Once opened, the gate stays open and later callers go straight through.
    void pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++entered_;
        heldOn_ = std::this_thread::get_id();
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
        // Also reached when the wait times out, so a main thread that got stuck here for 20 s
        // shows up as passed() being 1 where the test wants 0.
        ++passed_;
        changed_.notify_all();
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Has no time limit, so call it only when some thread is sure to reach pass().
    void waitUntilEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return entered_ > 0; });
    }
    int passed() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return passed_;
    }
    std::thread::id heldOn() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return heldOn_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int entered_ = 0, passed_ = 0;
    std::thread::id heldOn_;
};

// A notification service that does not answer until the test lets it.
class HangingService : public RecordingService {
public:
    Gate gate;
    // Atomic because the test writes it and reads calls while another thread may be inside
    // notify().
    std::atomic<bool> refuse{false};
    std::atomic<int> calls{0};
    uint32_t notify(const std::string& app, const std::string& icon, const std::string& title,
                    const std::string& body) override {
        ++calls;
        gate.pass();
        // Read after the gate, so the answer is the one wanted at the time of release, not at the
        // time of the call.
        if (refuse) return 0;
        return RecordingService::notify(app, icon, title, body);
    }
};

// While the service hangs the frames go on; its answer arrives on a later frame,
// and a refusal leaves the reminder due.
TEST_F(NotificationsTest, AServiceThatHangsHoldsNoFrame) {
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "shown");
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Declared before the backend and so destroyed after it; a call still running in the
        // background never meets a dead service.
        HangingService hanging;
        hanging.refuse = refuse;
        qf::DesktopNotifications b(
            dir, hanging, [](const Argv&) { return 1; }, "/opt/quillfarrow/quillfarrow",
            [this] { return device.ticks; });
        qf::LocalNotifications::setCurrent(&b);
        MobilePushNotificationManager::Instance.reset();
        auto& m = start();
        int received = 0;
        b.onReceived.add([&received](int, std::string, std::string, std::string) { ++received; });
        m.SendNotification(5);
        const int id = stored();
        ASSERT_NE(id, 0);
        b.settle();
        device.advanceSeconds(6);
        engine.advanceFrame(1.0f / 60);  // due: handed to the service
        // Without this wait the checks below could pass simply because the request had not reached
        // the service yet.
        hanging.gate.waitUntilEntered();
        EXPECT_NE(hanging.gate.heldOn(), std::this_thread::get_id());
        const long before = engine.time().frameCount;
        for (int frame = 0; frame < 120; ++frame) engine.advanceFrame(1.0f / 60);
        EXPECT_EQ(engine.time().frameCount, before + 120);
        EXPECT_EQ(hanging.gate.passed(), 0) << "the frames went on while the service was held";
        EXPECT_EQ(b.status(id), qf::NotificationStatus::Scheduled);
        EXPECT_EQ(hanging.calls, 1) << "asked once while the answer is out";
        hanging.gate.open();
        // Waits for the background thread only. Unlike settle(), it does not take the answer in,
        // which is why received is still 0 and one more frame is needed.
        b.waitUntilIdle();
        EXPECT_EQ(received, 0) << "answers are taken in by a frame";
        engine.advanceFrame(1.0f / 60);
        if (!refuse) {
            EXPECT_EQ(b.status(id), qf::NotificationStatus::Delivered);
            EXPECT_TRUE(b.records().at(id).delivered);
            EXPECT_EQ(b.records().at(id).serverId, 500u);
            EXPECT_EQ(received, 1);
        } else {
            EXPECT_EQ(b.status(id), qf::NotificationStatus::Scheduled);
            EXPECT_FALSE(b.records().at(id).delivered);
            EXPECT_EQ(received, 0);
            // The gate is open by now, so the second call gets its answer without being held.
            hanging.refuse = false;
            device.advanceSeconds(61);
            engine.advanceFrame(1.0f / 60);
            b.settle();
            EXPECT_EQ(hanging.calls, 2) << "tried again a minute later";
            EXPECT_EQ(b.status(id), qf::NotificationStatus::Delivered);
        }
        qf::LocalNotifications::setCurrent(nullptr);
    }
}

// systemd-run that hangs: the reminder is recorded at once, frames go on, the
// game does not show it itself meanwhile, and the timer's outcome comes in later.
TEST_F(NotificationsTest, ATimerThatIsSlowToBeMadeHoldsNoFrame) {
    for (int runStatus : {0, 1}) {
        SCOPED_TRACE(runStatus);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Gate gate;
        qf::DesktopNotifications b(
            dir, service,
            [&](const Argv& argv) {
                if (argv[0] == "systemd-run") {
                    gate.pass();
                    return runStatus;
                }
                return 0;  // a user systemd, and stops succeed
            },
            "/opt/quillfarrow/quillfarrow", [this] { return device.ticks; });
        qf::LocalNotifications::setCurrent(&b);
        MobilePushNotificationManager::Instance.reset();
        auto& m = start();
        m.SendNotification(5);
        const int id = stored();
        ASSERT_NE(id, 0);
        gate.waitUntilEntered();
        EXPECT_NE(gate.heldOn(), std::this_thread::get_id());
        device.advanceSeconds(6);
        const long before = engine.time().frameCount;
        for (int frame = 0; frame < 120; ++frame) engine.advanceFrame(1.0f / 60);
        EXPECT_EQ(engine.time().frameCount, before + 120);
        EXPECT_EQ(gate.passed(), 0);
        ASSERT_EQ(b.records().count(id), 1u) << "recorded before the timer exists";
        EXPECT_TRUE(service.shown.empty()) << "a timer being made is not shown by the game too";
        gate.open();
        b.waitUntilIdle();
        engine.advanceFrame(1.0f / 60);
        if (runStatus == 0) {
            ASSERT_EQ(b.records().count(id), 1u);
            EXPECT_EQ(b.records().at(id).unit, "quillfarrow-reminder-" + std::to_string(id));
        } else {
            EXPECT_EQ(b.records().count(id), 0u) << "a timer that could not be made leaves nothing";
        }
        b.settle();
        // The same service serves both rounds, so it must stay empty after a made timer and after
        // a failed one.
        EXPECT_TRUE(service.shown.empty());
        qf::LocalNotifications::setCurrent(nullptr);
    }
}

// Quitting while a timer is being made waits for it and records it.
TEST_F(NotificationsTest, AQuitWaitsForTheTimerBeingMade) {
    Gate gate;
    std::thread opener;
    int id = 0;
    {
        qf::DesktopNotifications b(
            dir, service,
            [&](const Argv& argv) {
                if (argv[0] == "systemd-run") gate.pass();
                return 0;
            },
            "/opt/quillfarrow/quillfarrow", [this] { return device.ticks; });
        id = b.send(reminder(device.ticks + 60 * kSecond), "channel_id");
        ASSERT_NE(id, 0);
        gate.waitUntilEntered();
        // Opened from another thread, because the main thread has to go on into the destructor.
        opener = std::thread([&gate] { gate.open(); });
    }
    opener.join();
    auto after = backend();
    ASSERT_EQ(after.records().count(id), 1u);
    EXPECT_EQ(after.records().at(id).unit, "quillfarrow-reminder-" + std::to_string(id));
}

// The limit is in milliseconds. A command stopped at its limit gives -1, which no normal exit
// status can be mistaken for; otherwise the exit status itself comes back.
TEST(DesktopCommands, ACommandThatHangsIsStoppedAtItsTimeOut) {
    EXPECT_EQ(qf::DesktopNotifications::runAndWait({"sleep", "60"}, 200), -1);
    EXPECT_EQ(qf::DesktopNotifications::runAndWait({"true"}, 5000), 0);
    EXPECT_EQ(qf::DesktopNotifications::runAndWait({"false"}, 5000), 1);
}

}  // namespace
