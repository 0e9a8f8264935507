/*
 * Reads the looks of the stunt tracks from JSON into LevelTheme values, checking fields as it
 * goes. stunt() loads the file on first use, load() passes its text to parse(), and parse() calls
 * readTheme() for each entry and compares the number of themes with the number of tracks. Problems
 * found here go through fail(), which throws LevelThemes::Error with the place in the file, so a
 * bad theme stops the load instead of yielding a partial list.
 */
#include "content/LevelThemes.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "content/BikeCatalog.h"
#include "content/JsonFields.h"
#include "content/LevelBuilder.h"

namespace qf::content {
namespace {

using nlohmann::json;

// It must never return: the code after each check goes on as if the value were good.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw LevelThemes::Error("level themes: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// Turns the +Z axis by pitch and yaw, in degrees as the limits in readTheme() suggest; with both
// at 0 the result is (0, 0, 1).
Vec3 sunTravel(float pitch, float yaw) { return math::euler(pitch, yaw, 0) * Vec3(0, 0, 1); }

LevelTheme readTheme(const json& j, const std::string& where) {
    Fields f(j, where, {"name", "sky", "floor", "ridges", "light", "palette", "edge", "props", "seed"});
    LevelTheme t;
    t.name = f.nonEmptyText("name");
    t.seed = uint32_t(f.integer("seed", 1, 0, 1000000));
    // The sky shares the theme's seed, so one number in the file sets both.
    t.sky.seed = t.seed;
    {
        Fields s(f.raw("sky"), f.at("sky"),
                 {"zenith", "horizon", "below", "sun", "sunPitch", "sunYaw", "sunSize", "clouds", "cloudTint"});
        t.sky.zenith = s.color("zenith");
        t.sky.horizon = s.color("horizon");
        // Falls back to the horizon colour, so the horizon has to be read first.
        t.sky.below = s.color("below", t.sky.horizon);
        t.sky.sun = s.color("sun", t.sky.sun);
        t.sky.sunDirection = sunTravel(s.number("sunPitch", 40, 2, 90), s.number("sunYaw", -30, -360, 360));
        t.sky.sunSize = s.number("sunSize", 1, 0, 4);
        t.sky.clouds = s.number("clouds", 0.5f, 0, 1);
        t.sky.cloudTint = s.color("cloudTint", Color(1, 1, 1));
    }
    if (f.has("floor")) {
        Fields s(f.raw("floor"), f.at("floor"), {"kind", "color", "depth"});
        static const std::vector<std::string> kinds{"none", "clouds", "fields", "sea"};
        const std::string kind = s.text("kind", "", true);
        const auto it = std::find(kinds.begin(), kinds.end(), kind);
        if (it == kinds.end()) fail(s.at("kind"), "unknown floor " + kind + " (none, clouds, fields or sea)");
        // The position in kinds is the stored value: none is 0 and sea is 3. Reordering the list
        // would change what existing numbers mean; a new kind belongs at the end.
        t.sky.floor = int(it - kinds.begin());
        t.sky.floorColor = s.color("color", Color(1, 1, 1));
        t.sky.floorDepth = s.number("depth", 180, 20, 5000);
    }
    // A theme without a ridges block gets none, while a block that leaves out count gets 1.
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
        // The current value is passed as the default, so a field left out keeps what LevelTheme
        // starts with.
        t.ambient = s.color("ambient", t.ambient);
        t.light = s.color("color", t.light);
        t.lightIntensity = s.number("intensity", t.lightIntensity, 0, 4);
    }
    if (f.has("palette")) {
        const json& p = f.raw("palette");
        if (!p.is_object()) fail(f.at("palette"), "must map layout colours to theme colours");
        for (auto it = p.begin(); it != p.end(); ++it) {
            std::string key = it.key();
            // Keys are stored in lower case, so "#4A90D9" and "#4a90d9" are one entry and lookups
            // must use lower case too. The unsigned char matters because tolower is undefined for
            // negative values.
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            Color from, to;
            // from serves only to check that the key is a colour; the map is keyed by the text.
            if (!Color::fromHex(key.c_str(), from)) fail(f.at("palette"), "\"" + it.key() + "\" is not a colour");
            if (!it.value().is_string() || !Color::fromHex(it.value().get<std::string>().c_str(), to))
                fail(f.at("palette") + "." + it.key(), "must be a colour such as \"#4a90d9\"");
            t.palette[key] = to;
        }
    }
    t.edge = f.color("edge", t.edge);
    static const std::set<std::string> props{"islands", "balloons", "pylons", "arches", "flags", "lanterns", "spires"};
    f.each("props", 12, [&](const json& pj, const std::string& at) {
        Fields p(pj, at, {"kind", "count", "color", "second", "spread"});
        LevelTheme::Prop prop;
        prop.kind = p.text("kind", "", true);
        if (!props.count(prop.kind)) fail(p.at("kind"), "unknown prop " + prop.kind);
        prop.count = p.integer("count", 1, 1, 200);
        prop.color = p.color("color", prop.color);
        // Takes the main colour when left out, so color must be read before it.
        prop.second = p.color("second", prop.color);
        prop.spread = p.number("spread", prop.spread, 5, 500);
        t.props.push_back(prop);
    });
    return t;
}

}  // namespace

std::vector<LevelTheme> LevelThemes::parse(const std::string& jsonText, int tracks) {
    return parseContent<Error>(jsonText, fail, "file", [&](const json& j) {
        Fields f(j, "", {"stunt"});
        if (!f.has("stunt")) fail("stunt", "is missing");
        std::vector<LevelTheme> out;
        f.each("stunt", 100, [&](const json& tj, const std::string& where) { out.push_back(readTheme(tj, where)); });
        // Too many themes are refused as well as too few: 9 or 11 for 10 tracks both fail.
        if (int(out.size()) != tracks)
            fail("stunt", "has " + std::to_string(out.size()) + " themes for " + std::to_string(tracks) + " stunt tracks");
        return out;
    });
}

std::vector<LevelTheme> LevelThemes::load(const std::string& file, int tracks) {
    return loadContent<Error>(file, "level themes", [&](const std::string& text) { return parse(text, tracks); });
}

std::string LevelThemes::path() { return BikeCatalog::assetPath("level_themes.json"); }

const std::vector<LevelTheme>& LevelThemes::stunt() {
    // Loaded on the first call and kept for the rest of the run, so later edits to the file are
    // not seen. If load() throws, the static stays unset and the next call tries again.
    static const std::vector<LevelTheme> themes = load(path(), LevelBuilder::kStuntLevels);
    return themes;
}

}  // namespace qf::content
