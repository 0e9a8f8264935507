/*
 * A test device that notes resolution and address requests, answers from plain fields, and starts
 * its clock at a fixed instant.
 */
#include "platform/TestAppServices.h"

#include <unistd.h>

#include <cmath>
#include <string>

#include "platform/LocalClock.h"

namespace qf {

namespace {
std::tm newYear2024() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mday = 1;
    return t;
}
}  // namespace

TestAppServices::TestAppServices()
    : ticks(ticksFromLocalTime(newYear2024())),
      dataDir(std::filesystem::temp_directory_path() / ("quillfarrow-test-" + std::to_string(getpid()))) {}

void TestAppServices::advanceSeconds(double seconds) {
    // Rounded rather than truncated, so a fraction stored slightly low as a double does not lose a
    // tick.
    ticks += int64_t(std::llround(seconds * double(kTicksPerSecond)));
}

void TestAppServices::requestResolution(int w, int h, bool fullscreen) {
    resolutionRequests.push_back({w, h, fullscreen});
    width = w;
    height = h;
}

bool TestAppServices::launchUrl(const std::string& url) {
    openedUrls.push_back(url);
    return urlOpens;
}

}  // namespace qf
