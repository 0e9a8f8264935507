#pragma once
#include <string>
#include <vector>

#include "platform/AppServices.h"

namespace qf {

// Scriptable device for tests: every answer is a field, every request is recorded.
class TestAppServices : public AppServices {
public:
    struct ResolutionRequest {
        int width;
        int height;
        bool fullscreen;
        bool operator==(const ResolutionRequest&) const = default;
    };

    TestAppServices();

    // ---- answers
    std::string identifier = kApplicationIdentifier;
    int memoryMB = 4096;
    bool reachable = true;
    bool urlOpens = true;  // what launching a valid address reports
    int width = 1280;
    int height = 720;
    int64_t ticks;  // 2024-01-01 00:00 unless set
    std::filesystem::path dataDir;  // a per-process folder under the system temp folder

    // ---- recorded requests
    std::vector<std::string> openedUrls;  // only addresses that were handed on
    int quitCalls = 0;
    int vibrateCalls = 0;
    std::vector<ResolutionRequest> resolutionRequests;
    std::vector<bool> neverSleepRequests;
    std::vector<int> qualityChanges;

    void advanceSeconds(double seconds);

    std::string applicationIdentifier() const override { return identifier; }
    int systemMemoryMB() const override { return memoryMB; }
    bool internetReachable() const override { return reachable; }
    void quit() override { ++quitCalls; }
    void vibrate() override { ++vibrateCalls; }
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    // Applied at once, as a device would.
    void requestResolution(int w, int h, bool fullscreen) override;
    void setNeverSleep(bool on) override { neverSleepRequests.push_back(on); }
    int64_t localClockTicks() const override { return ticks; }
    std::filesystem::path dataDirectory() const override { return dataDir; }

protected:
    bool launchUrl(const std::string& url) override;
    void qualityLevelChanged(int level) override { qualityChanges.push_back(level); }
};

}  // namespace qf
