#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qf {

// What the game asks of the device: identity, memory, network, screen, quality,
// the local clock and the data folder. Backends: DesktopAppServices, TestAppServices.
class AppServices {
public:
    static constexpr const char* kApplicationIdentifier = "com.Velmora.Quillfarrow";

    virtual ~AppServices() = default;

    // The running backend; a shared TestAppServices while none was set.
    static AppServices& current();
    // Not owned; pass nullptr to go back to the shared test backend.
    static void setCurrent(AppServices* services);

    virtual std::string applicationIdentifier() const { return kApplicationIdentifier; }
    virtual int systemMemoryMB() const = 0;
    virtual bool internetReachable() const = 0;

    // Hands http and https addresses to the system; anything else is refused
    // (returns false) before the backend sees it.
    bool openUrl(const std::string& url);
    static bool isOpenableUrl(std::string_view url);

    virtual void quit() = 0;
    virtual void vibrate() = 0;

    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void requestResolution(int width, int height, bool fullscreen) = 0;
    virtual void setNeverSleep(bool on) = 0;

    // Quality tier 0..3; values outside are clamped.
    int qualityLevel() const { return quality_; }
    void setQualityLevel(int level);

    // 100-ns ticks since 0001-01-01 00:00 on the local wall clock (see LocalClock.h).
    virtual int64_t localClockTicks() const = 0;
    virtual std::filesystem::path dataDirectory() const = 0;

protected:
    // Receives only addresses that passed isOpenableUrl.
    virtual bool launchUrl(const std::string& url) = 0;
    virtual void qualityLevelChanged(int /*level*/) {}

private:
    int quality_ = 0;
};

}  // namespace qf
