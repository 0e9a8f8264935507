#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qf::app {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    std::string scene;              // name or build index; empty: the default scene
    std::string dataDir;            // empty: the platform's data directory
    std::optional<uint64_t> seed;
    std::string screenshot;         // PNG of the last frame
    std::optional<int> mode;        // written to the profile before the scene loads
    std::optional<int> level;
    std::string autopilot;          // scripted rider of the ride-test scene
    std::string report;             // JSON report of the ride-test scene
    std::optional<int> bike;        // bike of the ride-test scene
    bool keyboard = false;          // ride-test with keyboard riding instead of on-screen controls
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace qf::app
