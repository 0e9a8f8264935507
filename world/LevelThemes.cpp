/*
 * Turns the JSON text of the level themes into LevelTheme values and stops at the first bad one
 * with an Error that names its place. One reader serves both kinds of theme, and a flag picks
 * which fields and props each may have. The stunt and parking lists sit in the same JSON object
 * but are parsed separately: the first must match the number of tracks, the second must cover each
 * level once. Both results are kept after the first successful load, so lookups can hand out
 * pointers into them.
 */
#include "world/LevelThemes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "data/BikeCatalog.h"
#include "data/JsonFields.h"
#include "world/LevelBuilder.h"

namespace qf::content {
namespace {

using nlohmann::json;

// Must not return: the checks below carry on without an else, using the iterator or colour they
// have just tested.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw LevelThemes::Error("level themes: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// Turns the +Z axis by pitch and yaw, in that argument order and with no roll, so the direction
// keeps unit length.
Vec3 sunTravel(float pitch, float yaw) { return math::euler(pitch, yaw, 0) * Vec3(0, 0, 1); }

// The parking flag picks the field list here and the prop list further down. Parking themes take
// levels and kerb, where stunt themes take floor and edge.
LevelTheme readTheme(const json& j, const std::string& where, bool parking) {
    Fields f(j, where,
             parking ? std::initializer_list<const char*>{"name", "levels", "sky", "ridges", "light", "palette", "kerb",
                                                          "props", "seed"}
                     : std::initializer_list<const char*>{"name", "sky", "floor", "ridges", "light", "palette", "edge",
                                                          "props", "seed"});
    LevelTheme t;
    t.name = f.nonEmptyText("name");
    t.seed = uint32_t(f.integer("seed", 1, 0, 1000000));
    t.sky.seed = t.seed;
    {
        Fields s(f.raw("sky"), f.at("sky"),
                 {"zenith", "horizon", "below", "sun", "sunPitch", "sunYaw", "sunSize", "clouds", "cloudTint"});
        t.sky.zenith = s.color("zenith");
        t.sky.horizon = s.color("horizon");
        // Falls back to the horizon colour, so horizon has to be read first.
        t.sky.below = s.color("below", t.sky.horizon);
        t.sky.sun = s.color("sun", t.sky.sun);
        t.sky.sunDirection = sunTravel(s.number("sunPitch", 40, 2, 90), s.number("sunYaw", -30, -360, 360));
        t.sky.sunSize = s.number("sunSize", 1, 0, 4);
        t.sky.clouds = s.number("clouds", 0.5f, 0, 1);
        t.sky.cloudTint = s.color("cloudTint", Color(1, 1, 1));
    }
    if (f.has("floor")) {
        Fields s(f.raw("floor"), f.at("floor"), {"kind", "color", "depth"});
        // The position in this list is the number stored in sky.floor, so "sea" gives 3.
        // Reordering the names or inserting one changes what existing themes mean.
        static const std::vector<std::string> kinds{"none", "clouds", "fields", "sea"};
        const std::string kind = s.text("kind", "", true);
        const auto it = std::find(kinds.begin(), kinds.end(), kind);
        if (it == kinds.end()) fail(s.at("kind"), "unknown floor " + kind + " (none, clouds, fields or sea)");
        t.sky.floor = int(it - kinds.begin());
        t.sky.floorColor = s.color("color", Color(1, 1, 1));
        t.sky.floorDepth = s.number("depth", 180, 20, 5000);
    }
    // A theme without a ridges block gets none, whatever SkyLook starts with, while a block that
    // leaves out count gets one.
    t.sky.ridges = 0;
    if (f.has("ridges")) {
        Fields s(f.raw("ridges"), f.at("ridges"), {"count", "far", "near", "height", "skyline"});
        t.sky.ridges = s.integer("count", 1, 0, 2);
        t.sky.ridgeFar = s.color("far", t.sky.ridgeFar);
        t.sky.ridgeNear = s.color("near", t.sky.ridgeNear);
        t.sky.ridgeHeight = s.number("height", 1, 0.1f, 5);
        t.sky.skyline = s.flag("skyline", false);
    }
    if (f.has("light")) {
        Fields s(f.raw("light"), f.at("light"), {"ambient", "color", "intensity"});
        // Passing the member as its own fallback keeps the struct's default when a field is left
        // out.
        t.ambient = s.color("ambient", t.ambient);
        t.light = s.color("color", t.light);
        t.lightIntensity = s.number("intensity", t.lightIntensity, 0, 4);
    }
    if (f.has("palette")) {
        const json& p = f.raw("palette");
        if (!p.is_object()) fail(f.at("palette"), "must map layout colours to theme colours");
        for (auto it = p.begin(); it != p.end(); ++it) {
            // The map is keyed by lower-case text, so "#4A90D9" and "#4a90d9" are one entry and
            // the later of the two wins.
            std::string key = it.key();
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            Color from, to;
            // The parsed value is only a check on the key; the text itself is what gets stored.
            if (!Color::fromHex(key.c_str(), from)) fail(f.at("palette"), "\"" + it.key() + "\" is not a colour");
            // The type test comes first because get<std::string> throws the JSON library's own
            // error on anything but a string.
            if (!it.value().is_string() || !Color::fromHex(it.value().get<std::string>().c_str(), to))
                fail(f.at("palette") + "." + it.key(), "must be a colour such as \"#4a90d9\"");
            t.palette[key] = to;
        }
    }
    t.edge = f.color("edge", t.edge);
    if (parking) {
        // The pair arrives as floats, hence the floor test for whole numbers. [4, 4] dresses a
        // single level; [3.5, 7] and [7, 3] are refused.
        const std::vector<float> levels = f.numbers("levels", 2, 2, 1, 1000);
        if (levels[0] != std::floor(levels[0]) || levels[1] != std::floor(levels[1]) || levels[1] < levels[0])
            fail(f.at("levels"), "must be [first, last], whole level numbers from 1");
        t.firstLevel = int(levels[0]), t.lastLevel = int(levels[1]);
        f.each("kerb", 4, [&](const json& cj, const std::string& at) {
            Color c;
            if (!cj.is_string() || !Color::fromHex(cj.get<std::string>().c_str(), c))
                fail(at, "must be a colour such as \"#4a90d9\"");
            t.kerb.push_back(c);
        });
    }
    static const std::set<std::string> stuntProps{"islands", "balloons", "pylons", "arches", "flags", "lanterns", "spires"};
    static const std::set<std::string> parkingProps{"bunting", "floodlights"};
    const auto& props = parking ? parkingProps : stuntProps;
    f.each("props", 12, [&](const json& pj, const std::string& at) {
        Fields p(pj, at, {"kind", "count", "color", "second", "spread"});
        LevelTheme::Prop prop;
        prop.kind = p.text("kind", "", true);
        if (!props.count(prop.kind)) fail(p.at("kind"), "unknown prop " + prop.kind);
        prop.count = p.integer("count", 1, 1, 200);
        prop.color = p.color("color", prop.color);
        // Falls back to the colour read just above, so a prop given one colour has it in both
        // places.
        prop.second = p.color("second", prop.color);
        prop.spread = p.number("spread", prop.spread, 5, 500);
        t.props.push_back(prop);
    });
    return t;
}

}  // namespace

// Reads the stunt list only, though the field list also names parking because both share one
// object. The count must match exactly: 9 themes for 10 tracks is an error, and so is 11.
std::vector<LevelTheme> LevelThemes::parse(const std::string& jsonText, int tracks) {
    return parseContent<Error>(jsonText, fail, "file", [&](const json& j) {
        Fields f(j, "", {"stunt", "parking"});
        // Tested apart from the count, so a file without the list is told so instead of hearing of
        // 0 themes.
        if (!f.has("stunt")) fail("stunt", "is missing");
        std::vector<LevelTheme> out;
        f.each("stunt", 100, [&](const json& tj, const std::string& where) { out.push_back(readTheme(tj, where, false)); });
        if (int(out.size()) != tracks)
            fail("stunt", "has " + std::to_string(out.size()) + " themes for " + std::to_string(tracks) + " stunt tracks");
        return out;
    });
}

std::vector<LevelTheme> LevelThemes::parseParking(const std::string& jsonText, int levels) {
    return parseContent<Error>(jsonText, fail, "file", [&](const json& j) {
        Fields f(j, "", {"stunt", "parking"});
        std::vector<LevelTheme> out;
        // Slot l - 1 holds the index of the theme that dresses level l, or -1. The max keeps a
        // negative count from becoming a huge size.
        std::vector<int> dressedBy(size_t(std::max(levels, 0)), -1);
        f.each("parking", 100, [&](const json& tj, const std::string& where) {
            out.push_back(readTheme(tj, where, true));
            const LevelTheme& t = out.back();
            // Has to come before the loop, which indexes dressedBy up to lastLevel.
            if (t.lastLevel > levels)
                fail(where + ".levels", "reaches level " + std::to_string(t.lastLevel) + " of " + std::to_string(levels));
            for (int l = t.firstLevel; l <= t.lastLevel; ++l) {
                // If parking[0] covers 1 to 5 and parking[1] covers 5 to 8, the second fails at
                // level 5.
                int& by = dressedBy[size_t(l - 1)];
                if (by >= 0) fail(where + ".levels", "level " + std::to_string(l) + " already has parking[" + std::to_string(by) + "]");
                by = int(out.size() - 1);
            }
        });
        // Overlaps were refused above; this finds the gaps, so each level ends up with exactly one
        // theme.
        for (int l = 1; l <= levels; ++l)
            if (dressedBy[size_t(l - 1)] < 0) fail("parking", "has no theme for level " + std::to_string(l));
        return out;
    });
}

std::vector<LevelTheme> LevelThemes::load(const std::string& file, int tracks) {
    return loadContent<Error>(file, "level themes", [&](const std::string& text) { return parse(text, tracks); });
}

std::string LevelThemes::path() { return BikeCatalog::assetPath("level_themes.json"); }

// The first call loads the file. If that throws, the static stays unset, so the error reaches the
// caller and the next call tries again.
const std::vector<LevelTheme>& LevelThemes::stunt() {
    static const std::vector<LevelTheme> themes = load(path(), LevelBuilder::kStuntLevels);
    return themes;
}

const std::vector<LevelTheme>& LevelThemes::parking() {
    // Calls loadContent directly because load() is tied to the stunt parser.
    static const std::vector<LevelTheme> themes =
        loadContent<Error>(path(), "level themes",
                           [](const std::string& text) { return parseParking(text, LevelBuilder::kParkingLevels); });
    return themes;
}

// Themes count levels from 1 and the index from 0, so index 4 is level 5 and matches a theme for 3
// to 7. The pointer refers to the static list and stays valid while the program runs normally. The
// first call may load the file, and so may throw.
const LevelTheme* LevelThemes::parkingTheme(int index) {
    for (const LevelTheme& t : parking())
        if (index + 1 >= t.firstLevel && index + 1 <= t.lastLevel) return &t;
    return nullptr;
}

}  // namespace qf::content
