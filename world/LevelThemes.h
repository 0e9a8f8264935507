#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/SkyDome.h"

namespace qf::content {

// The look of one stunt track or of a group of parking levels, from
// assets/level_themes.json: its sky and light (the time of day), the colours its
// pieces take instead of the layout's, and the props round it. Nothing of a theme is
// solid: the ride is the layout's alone.
struct LevelTheme {
    struct Prop {
        std::string kind;  // stunt: islands, balloons, pylons, arches, flags, lanterns, spires; parking: bunting, floodlights
        int count = 0;
        Color color{1, 1, 1};
        Color second{1, 1, 1};
        float spread = 60;  // metres either side of the track they keep within
    };

    std::string name;
    SkyLook sky;
    Color ambient{0.44f, 0.47f, 0.53f};
    Color light{1, 0.95f, 0.86f};
    float lightIntensity = 1.15f;
    // Layout colour (lower-case "#rrggbb") to the theme's colour.
    std::map<std::string, Color> palette;
    Color edge{0.95f, 0.95f, 0.95f};  // stripes painted along the track's edges
    std::vector<Prop> props;
    uint32_t seed = 1;
    // Parking themes: the levels they dress, from 1, both ends included, and the
    // colours painted in turn along the kerbs round the level (none: bare kerbs).
    int firstLevel = 0, lastLevel = 0;
    std::vector<Color> kerb;
};

class LevelThemes {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws Error naming the first bad value ("stunt[2].sky.zenith: ...").
    // `tracks` is how many stunt tracks the game has; each needs its theme.
    static std::vector<LevelTheme> parse(const std::string& jsonText, int tracks);
    static std::vector<LevelTheme> load(const std::string& path, int tracks);
    // The parking themes of the same file: every one of `levels` parking levels
    // dressed by exactly one of them.
    static std::vector<LevelTheme> parseParking(const std::string& jsonText, int levels);
    // assets/level_themes.json, read once.
    static const std::vector<LevelTheme>& stunt();
    static const std::vector<LevelTheme>& parking();
    // The theme of parking level `index` (from 0), or null.
    static const LevelTheme* parkingTheme(int index);
    static std::string path();
};

}  // namespace qf::content
