#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"

namespace qf {
class KeyValueStore;
}

namespace qf::app {

struct Options {
    bool help = false;
    bool version = false;
    bool desktopLaunch = false;     // no options at all (a desktop entry): problems go on screen
    bool headless = false;
    bool fixedStep = false;         // windowed: every frame is 1/60 s of game time, unpaced
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much unscaled time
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
    std::string uiDump;             // JSON of the visible interface when stopping
    std::vector<std::string> presses;  // buttons to press, in order
    struct KeyPress {
        std::string name;   // the SDL key name as given
        Key key = Key::None;
        double at = -1;     // unscaled seconds from the start; < 0: once the scene has settled
        double hold = 0;    // seconds held down; 0 taps it
    };
    std::vector<KeyPress> keys;  // keys to press, in order
    struct ProfileSet {
        std::string key, value;
        bool text = false;  // --set-text: stored as text whatever it looks like
    };
    std::vector<ProfileSet> sets;  // profile keys written before the first scene, in order
    std::optional<int> memoryMB;    // system memory the menu's device preset reads
    std::string adOutcome;          // complete, skip or nofill: every ad ends that way at once
    bool offline = false;           // the connectivity check reports no connection
    std::string urlLog;             // addresses the game would open are appended here instead
    std::optional<int64_t> clock;   // local clock ticks at start; runs on with unscaled time
    std::optional<double> wheelValue;  // the draw of the next wheel spin, 0 to 1
    std::optional<double> fuel;        // the main tank at the start of every ride, 0 to 1 of a full one
    std::optional<int> deliverReminder;  // show this scheduled reminder and exit (run by the systemd timer)
    std::optional<std::string> promoFeed;  // the cross-promotion feed address for this run
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
// Writes a --set value: an int when the whole text is one, else a finite float,
// else the text itself.
void setProfileValue(KeyValueStore& store, const std::string& key, const std::string& text);
std::string usage();

}  // namespace qf::app
