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
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace qf::app
