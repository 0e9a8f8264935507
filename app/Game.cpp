#include "app/Game.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "screens/AdRuntime.h"
#include "screens/PromoBanners.h"
#include "scenes/ConsentScene.h"
#include "data/BikeCatalog.h"
#include "scenes/GameplayScene.h"
#include "data/RewardSettings.h"
#include "scenes/RideTestScene.h"
#include "scenes/Scenes.h"
#include "screens/UiReport.h"
#include "engine/core/Engine.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/core/KeyScript.h"
#include "engine/ui/UiPressScript.h"
#include "monetisation/SpinWheel.h"
#include "platform/AdNetworkSettings.h"
#include "platform/AppServices.h"
#include "platform/JsonLinesAnalyticsSink.h"
#include "platform/DesktopAppServices.h"
#include "platform/DesktopNotifications.h"
#include "platform/NotificationService.h"

namespace qf::app {
namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;

// The signal that asked the game to stop, 0 while none did.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int sig) { stopSignal = sig; }

// Terminal hang-up, Ctrl+C and a polite kill all end the run through the quit
// save, headless or windowed. Installed before the window exists, so SDL keeps
// its hands off these signals.
class StopSignals {
public:
    StopSignals() {
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &sa, &previous_[i]);
    }
    ~StopSignals() {
        for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, 3> previous_{};
};

// The limits count frames and unscaled time, so a game paused at time scale 0
// still stops. Headless, a quit waits for the scripted presses still to come (a
// bot that is done, a quit button pressed early); a player closing the window
// ends the run at once.
bool shouldStop(const Engine& engine, const Options& o, long frames, const UiPressScript* presses, const KeyScript* keys,
                bool headless) {
    if (stopSignal) return true;
    if (o.frames && frames >= *o.frames) return true;
    if (o.seconds && engine.time().unscaledTime >= *o.seconds - 1e-9) return true;
    return engine.quitRequested() &&
           (!headless || ((!presses || presses->finished()) && (!keys || keys->finished())));
}

// Presses that never reached their button, on stderr; true when there were any.
bool reportMissedPresses(const UiPressScript& script) {
    bool missed = false;
    for (const auto& p : script.presses()) {
        if (p.clicked) continue;
        missed = true;
        if (!p.pressed)
            std::fprintf(stderr, "quillfarrow: --press %s never happened (no such button shown and interactable for 0.5 s)\n",
                         p.name.c_str());
        else if (!p.blockedBy.empty())
            std::fprintf(stderr, "quillfarrow: --press %s was blocked by '%s'\n", p.name.c_str(), p.blockedBy.c_str());
        else
            std::fprintf(stderr, "quillfarrow: --press %s did not click (the run ended or the button went away)\n",
                         p.name.c_str());
    }
    return missed;
}

// Scripts that stop the game wait for this line instead of guessing how long start-up
// takes: the stop handlers are in place and the first frame has been drawn (the
// launch screen, in a window) or simulated (headless).
void printRunning() {
    std::printf("quillfarrow: running; a stop signal ends the run through the quit save\n");
    std::fflush(stdout);
}

// In a window, once the first scene's own first frame is on screen.
void printSceneShown(const Engine& engine) {
    std::printf("quillfarrow: %s shown\n", engine.activeScene() ? engine.activeScene()->name().c_str() : "no scene");
    std::fflush(stdout);
}

}  // namespace

int runGame(const Options& o) {
    // Made absolute once: the reminder timer runs the game from another folder.
    std::filesystem::path dataDir;
    if (!o.dataDir.empty()) {
        std::error_code ec;
        dataDir = std::filesystem::absolute(o.dataDir, ec).lexically_normal();
        if (ec) dataDir = o.dataDir;
    }
    if (o.deliverReminder) {
        // A reminder's timer went off while the game may be closed: show it and stop.
        std::filesystem::path dir = dataDir.empty() ? DesktopAppServices::defaultDataDirectory() : dataDir;
        DbusNotificationService bus;
        return DesktopNotifications::deliver(dir, *o.deliverReminder, bus) ? 0 : 1;
    }

    stopSignal = 0;
    StopSignals signals;
    Engine engine;
    if (o.seed) engine.random().seed(*o.seed);

    DesktopAppServices services(dataDir);
    if (o.memoryMB) services.setMemoryOverrideMB(*o.memoryMB);
    SpinWheel::nextValue = o.wheelValue;
    if (o.clock) services.setClockOverride(*o.clock, [&engine] { return engine.time().unscaledTime; });
    AppServices::setCurrent(&services);
    std::filesystem::path data = services.dataDirectory();
    // A data folder that cannot hold a profile ends a command-line run at once;
    // started from the desktop, the game runs and says so on screen.
    if (std::string problem = DesktopAppServices::checkDataDirectory(data, "profile.db"); !problem.empty()) {
        std::fprintf(stderr, "quillfarrow: %s\n", problem.c_str());
        if (!o.desktopLaunch) {
            AppServices::setCurrent(nullptr);
            return 2;
        }
        engine.setStore(KeyValueStore::unavailable(problem));
    } else {
        engine.setStore(std::make_unique<KeyValueStore>(data / "profile.db"));
    }
    if (std::string message = engine.store().playerMessage(); !message.empty())
        std::fprintf(stderr, "quillfarrow: %s\n", message.c_str());
    if (!engine.store().movedAsidePath().empty())
        std::fprintf(stderr, "quillfarrow: the unreadable profile was kept as %s\n",
                     engine.store().movedAsidePath().c_str());

    // Analytics events go to a file in the data folder; a failing write never stops play.
    JsonLinesAnalyticsSink analytics(data / "analytics.jsonl");
    AnalyticsSink::setCurrent(&analytics);
    struct SinkReset {
        ~SinkReset() { AnalyticsSink::setCurrent(nullptr); }
    } sinkReset;

    // Reminders: the session's notification service, and the user's systemd for
    // those due after the game has closed.
    DbusNotificationService notificationService;
    std::error_code exeError;
    std::string program = std::filesystem::read_symlink("/proc/self/exe", exeError).string();
    DesktopNotifications notifications(
        data, notificationService,
        [](const std::vector<std::string>& argv) { return DesktopNotifications::runAndWait(argv); }, program,
        [&services] { return services.localClockTicks(); });
    LocalNotifications::setCurrent(&notifications);
    struct NotificationsReset {
        ~NotificationsReset() { LocalNotifications::setCurrent(nullptr); }
    } notificationsReset;

    if (o.offline) services.setReachabilityOverride(false);
    if (!o.urlLog.empty()) services.setUrlLog(o.urlLog);
    content::setPromoFeedOverride(o.promoFeed);
    AdNetworkSettings adSettings;
    try {
        adSettings = content::AdRuntime::standardSettings();
    } catch (const AdNetworkSettings::Error& e) {
        std::fprintf(stderr, "quillfarrow: the ad settings could not be read: %s\n", e.what());
        AppServices::setCurrent(nullptr);
        return 1;
    }
    adSettings.forcedOutcome = AdNetworkSettings::outcomeNamed(o.adOutcome);
    // The fill draws follow --seed; otherwise each launch draws its own.
    adSettings.seed = o.seed ? unsigned(*o.seed) : std::random_device{}();

    bool headless = o.headless;
    // A window shows the loading screen before the first scene is built and drawn
    // (which takes a software GL a few hundred ms).
    content::installModules(engine, headless, printRunning);
    if (auto* renderer = engine.module<Renderer>()) {
        // The game asks for a share of the display's size ("OriginalX"); the frame is
        // drawn at that share of the window, so it keeps the window's shape, and
        // stretched over it. The window and the display mode stay as the player has them.
        services.onResolutionRequest = [renderer, &engine](int w, int, bool) {
            const int full = engine.store().getInt("OriginalX", 0);
            const int display = full > 0 ? full : renderer->displayWidth();
            if (w > 0 && display > 0) renderer->setRenderScale(float(w) / float(display));
        };
        services.onQualityChange = [renderer](int tier) { renderer->setQualityTier(tier); };
        if (auto* gl = dynamic_cast<GLRenderer*>(renderer)) services.onVibrate = [gl] { gl->rumble(0.6f, 200); };
    }
    content::registerScenes(engine);
    UiPressScript* presses = o.presses.empty() ? nullptr : &engine.addModule(std::make_unique<UiPressScript>(o.presses));
    KeyScript* keys = nullptr;
    if (!o.keys.empty()) {
        std::vector<KeyScript::Press> list;
        for (const Options::KeyPress& k : o.keys) list.push_back({k.key, k.name, k.at, k.hold});
        keys = &engine.addModule(std::make_unique<KeyScript>(std::move(list)));
    }

    for (const Options::ProfileSet& s : o.sets) {
        if (s.text) engine.store().setString(s.key, s.value);
        else setProfileValue(engine.store(), s.key, s.value);
    }
    if (o.mode) engine.store().setInt("CurrentGameMode", *o.mode);
    if (o.level) engine.store().setInt("CurrentLevel", *o.level);

    // A chosen mode or level is a ride: straight into the city, past the menu.
    const std::string asked = !o.scene.empty() ? o.scene : (o.mode || o.level) ? "City 1" : content::defaultScene();
    const std::string scene = content::sceneName(engine, asked);
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "quillfarrow: %s\n", why.c_str());
        AppServices::setCurrent(nullptr);
        return 2;
    };
    if (scene.empty()) return fail("unknown scene '" + asked + "' (known: " + content::sceneList(engine) + ")");
    // A launch that opens the menu checks the calendar and wheel settings first.
    if (scene == "Garage 1" || scene == content::sceneName(engine, content::defaultScene())) {
        try {
            content::RewardSettings::standard();
        } catch (const content::RewardSettings::Error& e) {
            std::fprintf(stderr, "quillfarrow: the reward settings could not be read: %s\n", e.what());
            AppServices::setCurrent(nullptr);
            return 1;
        }
    }
    // From the consent scene or the menu the player's road leads to "City 1": its bots ride there.
    const std::string pilotScene = content::sceneLeadsToRide(scene) ? "City 1" : scene;
    if (!o.autopilot.empty()) {
        const std::vector<std::string> names = content::sceneAutopilots(pilotScene);
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        if (names.empty()) return fail("the scene '" + scene + "' has no autopilots; City 1 and ride-test have");
        if (std::find(names.begin(), names.end(), o.autopilot) == names.end())
            return fail("unknown autopilot '" + o.autopilot + "' for the scene '" + pilotScene + "' (its autopilots: " + list + ")");
    }
    const size_t bikes = content::BikeCatalog::standard().size();
    if (o.bike && size_t(*o.bike) >= bikes)
        return fail("--bike " + std::to_string(*o.bike) + ": the catalogue has " + std::to_string(bikes) +
                    " bikes (0 to " + std::to_string(bikes - 1) + ")");
    const std::string rideTestPilot = scene == "ride-test" ? o.autopilot : "";
    if (!rideTestPilot.empty() || !o.report.empty() || o.bike || o.keyboard)
        content::setRideTestOptions(rideTestPilot, o.report, o.bike.value_or(0), o.keyboard);
    content::setGameplayAutopilot(pilotScene == "City 1" ? o.autopilot : "");
    if (o.fuel) {
        content::GameplaySceneOptions city = content::gameplaySceneOptions();
        city.fuel = float(*o.fuel);
        content::setGameplaySceneOptions(city);
    }

    content::AdRuntime ads(adSettings);
    content::buildPersistentServices();
    // A fixed step (headless, or windowed with --fixed-step) makes the run a count of
    // frames: presses, limits and the picture are the same on a fast or a slow machine.
    const bool fixedStep = headless || o.fixedStep;
    long frames = 0;
    auto runFrames = [&] {
        auto last = std::chrono::steady_clock::now();
        while (!shouldStop(engine, o, frames, presses, keys, headless)) {
            float dt = kHeadlessStep;
            if (!fixedStep) {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            engine.advanceFrame(dt);
            ++frames;
            if (frames == 1) {
                if (headless) printRunning();
                else printSceneShown(engine);
            }
            int fps = engine.time().targetFrameRate;
            if (!fixedStep && fps > 0) {
                auto next = last + std::chrono::duration<double>(1.0 / fps);
                std::this_thread::sleep_until(next);
            }
        }
    };
    // A bad data file met while building a scene: what the player earned so far is
    // saved before anything else. A command-line run then stops with the reason;
    // started from the desktop, the game says so and goes back to the menu once.
    bool backToMenu = false;
    for (;;) {
        try {
            if (!backToMenu) engine.loadSceneNow(scene);
            runFrames();
            break;
        } catch (const std::exception& e) {
            const bool saved = engine.store().save();
            std::fprintf(stderr, "quillfarrow: %s\n", e.what());
            if (!saved)
                std::fprintf(stderr, "quillfarrow: the player profile could not be saved: %s\n",
                             engine.store().saveProblem().c_str());
            if (!o.desktopLaunch || backToMenu) {
                services.onResolutionRequest = nullptr;
                services.onQualityChange = nullptr;
                services.onVibrate = nullptr;
                AppServices::setCurrent(nullptr);
                return 1;
            }
            backToMenu = true;
            engine.store().addNotice(std::string("The ride could not start: ") + e.what());
            engine.loadSceneNow("Garage 1");
        }
    }

    if (headless)
        std::printf("quillfarrow: %ld frames, %.1f s of game time in %s\n", frames, engine.time().time,
                    engine.activeScene() ? engine.activeScene()->name().c_str() : "no scene");

    int code = 0;
    if (!o.uiDump.empty()) {
        std::string why;
        if (!content::writeUiReport(o.uiDump, why)) {
            std::fprintf(stderr, "quillfarrow: could not write the UI report %s: %s\n", o.uiDump.c_str(), why.c_str());
            code = 1;
        }
    }
    if (!o.screenshot.empty()) {
        if (std::string why = content::writeScreenshot(engine, o.screenshot); !why.empty()) {
            std::fprintf(stderr, "quillfarrow: could not write the screenshot %s: %s\n", o.screenshot.c_str(),
                         why.c_str());
            code = 1;
        }
    }
    if (std::string why = content::writeRideReportWhy(); !why.empty()) {
        std::fprintf(stderr, "quillfarrow: could not write the ride report %s: %s\n", o.report.c_str(), why.c_str());
        code = 1;
    }
    engine.onQuit.invoke();
    if (auto* gl = dynamic_cast<GLRenderer*>(engine.module<Renderer>())) rememberWindow(engine.store(), gl->placement());
    if (!engine.store().save()) {
        std::fprintf(stderr, "quillfarrow: the player profile could not be saved: %s\n",
                     engine.store().saveProblem().c_str());
        code = 1;
    }
    services.onResolutionRequest = nullptr;
    services.onQualityChange = nullptr;
    services.onVibrate = nullptr;
    AppServices::setCurrent(nullptr);
    if (presses && reportMissedPresses(*presses) && code == 0) code = 3;
    if (keys && !keys->finished()) {
        for (const KeyScript::Press& k : keys->presses())
            if (!k.done) std::fprintf(stderr, "quillfarrow: --key %s never happened (the run ended first)\n", k.name.c_str());
        if (code == 0) code = 3;
    }
    // The shells' convention for a run ended by a signal.
    if (stopSignal) return 128 + int(stopSignal);
    return code;
}

}  // namespace qf::app
