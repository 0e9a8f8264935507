#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AppServices.h"

namespace qf {

// The Linux desktop: real memory, routes, clock and data folder; URLs go to xdg-open.
// Screen size follows the running engine's screen state (the window keeps it current).
class DesktopAppServices : public AppServices {
public:
    // Runs a program detached from the game; argv[0] is looked up on PATH.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // An empty dataDir means the default (see defaultDataDirectory).
    explicit DesktopAppServices(std::filesystem::path dataDir = {});

    // $XDG_DATA_HOME/quillfarrow, else ~/.local/share/quillfarrow.
    static std::filesystem::path defaultDataDirectory();
    void setDataDirectory(std::filesystem::path dir);
    // Makes the data folder if needed and checks that the profile can live in it.
    // Returns "" when it can, else why not with the system's own reason ("the
    // data folder /x/y cannot be made: Not a directory").
    static std::string checkDataDirectory(const std::filesystem::path& dir, const std::string& profileName);

    // Replaces the process launcher (tests watch what would have been run).
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Double-forks so no child is left to reap; true once the program is running.
    static bool spawnDetached(const std::vector<std::string>& argv);

    // True when either routing table holds a usable default route. Reads no network.
    static bool hasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes);

    // Addresses are appended to this file, one a line, instead of being opened
    // (scripts and tests); empty opens them.
    void setUrlLog(std::filesystem::path file) { urlLog_ = std::move(file); }

    // Overrides for trying the game as another device would behave.
    void setMemoryOverrideMB(std::optional<int> mb) { memoryOverride_ = mb; }
    void setReachabilityOverride(std::optional<bool> reachable) { reachableOverride_ = reachable; }
    // The local clock starts at startTicks and runs on by elapsedSeconds() (scripts
    // and tests drive it with the game's unscaled time); none: the real clock.
    void setClockOverride(int64_t startTicks, std::function<double()> elapsedSeconds) {
        clockStart_ = startTicks;
        clockElapsed_ = std::move(elapsedSeconds);
    }
    // Used while no engine runs.
    void setScreenSize(int width, int height) { width_ = width, height_ = height; }

    // Hooks the window and the gamepad fill in.
    std::function<void()> onVibrate;
    std::function<void(int, int, bool)> onResolutionRequest;
    std::function<void(int)> onQualityChange;

    bool neverSleep() const { return neverSleep_; }

    int systemMemoryMB() const override;
    bool internetReachable() const override;
    void quit() override;
    void vibrate() override;
    int screenWidth() const override;
    int screenHeight() const override;
    void requestResolution(int width, int height, bool fullscreen) override;
    void setNeverSleep(bool on) override;
    int64_t localClockTicks() const override;
    std::filesystem::path dataDirectory() const override { return dataDir_; }

protected:
    bool launchUrl(const std::string& url) override;
    void qualityLevelChanged(int level) override {
        if (onQualityChange) onQualityChange(level);
    }

private:
    std::filesystem::path dataDir_;
    std::filesystem::path urlLog_;
    Launcher launcher_;
    std::optional<int> memoryOverride_;
    std::optional<bool> reachableOverride_;
    std::optional<int64_t> clockStart_;
    std::function<double()> clockElapsed_;
    int width_ = 1280;
    int height_ = 720;
    bool neverSleep_ = false;
};

}  // namespace qf
