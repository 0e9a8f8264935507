/*
 * Turns the JSON text of one level into a LevelLayout and refuses the whole file at its first bad
 * value. load fetches the text, parse turns it into a JSON root, and read fills a local layout
 * from that root, so a caller gets either a complete layout or an Error. Order matters in read:
 * the mode sets the lowest reward allowed, and the level time is the limit for the medal times.
 */
#include "data/LevelLayout.h"

#include <set>

#include <nlohmann/json.hpp>

#include "data/JsonFields.h"

namespace qf::content {
namespace {

using nlohmann::json;

// Has to throw, because the field readers and parseContent carry on as if a failed check never
// returns. Throwing this exact Error type also lets parseContent pass the message through
// unchanged instead of wrapping it again under "file".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw LevelLayout::Error("level: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// Far above any level we ship, far below what would stall the start.
constexpr size_t kMaxPieces = 2000;
constexpr size_t kMaxMovers = 100;
constexpr size_t kMaxVolumes = 200;
constexpr size_t kMaxWaypoints = 1000;
constexpr size_t kMaxNameBytes = 32;

// The range check in vec3 runs from -limit to limit, so it lets zero and negative sizes through.
// One bad axis is enough to refuse the size: (2, 0, 5) fails.
void positiveSize(const Vec3& s, const std::string& where) {
    if (s.x <= 0 || s.y <= 0 || s.z <= 0) fail(where, "every size must be above 0");
}

}  // namespace

// Apart from "levelEnd", these are the same words that read accepts as a volume's kind, so keep
// the two in step. The "?" is reached just for a value outside the enum.
const char* volumeKindName(VolumeKind k) {
    switch (k) {
        case VolumeKind::LevelEnd: return "levelEnd";
        case VolumeKind::Water: return "water";
        case VolumeKind::Death: return "death";
        case VolumeKind::Checkpoint: return "checkpoint";
        case VolumeKind::Reward: return "reward";
    }
    return "?";
}

LevelLayout LevelLayout::parse(const std::string& jsonText, int expectedMode) {
    return parseContent<Error>(jsonText, fail, "file", [&](const json& j) { return read(j, expectedMode); });
}

// The empty place makes top-level errors read "name" rather than ".name". A new field must be
// added to the list of known keys as well as read below, or files that use it are refused.
LevelLayout LevelLayout::read(const nlohmann::json& j, int expectedMode) {
    Fields f(j, "", {"name", "mode", "origin", "yaw", "levelTime", "maxLevelReward", "medals", "start", "target", "pieces",
                     "movers", "volumes", "route"});
    LevelLayout L;
    // The name goes on the banner at the level's start: one short line of text.
    L.name = f.nonEmptyText("name");
    // Counts bytes, not letters: a name of 20 two-byte UTF-8 letters is 40 bytes long and is
    // refused.
    if (L.name.size() > kMaxNameBytes)
        fail(f.at("name"), "is " + std::to_string(L.name.size()) + " bytes long; at most " +
                               std::to_string(kMaxNameBytes) + " fit on the level banner");
    // The loop variable is unsigned because plain char may be signed; UTF-8 bytes from 0x80 up
    // would then be negative, count as below 0x20 and get accented names refused.
    for (unsigned char ch : L.name)
        if (ch < 0x20 || ch == 0x7f) fail(f.at("name"), "holds a control character");
    L.mode = f.integer("mode", 1, 2);
    // An expectedMode of 0 skips the comparison; it cannot clash with a real mode, since those are
    // 1 and 2.
    if (expectedMode && L.mode != expectedMode)
        fail(f.at("mode"), std::to_string(L.mode) + " does not match the mode " + std::to_string(expectedMode) +
                               " of the level list it is in");
    L.origin = f.vec3("origin", Vec3(0.0f));
    L.yaw = f.number("yaw", 0, -360, 360);
    L.levelTime = f.number("levelTime", 0, 1, 3600, true);
    // Mode 1 needs a reward of at least 1, while mode 2 may give 0.
    L.maxLevelReward = f.number("maxLevelReward", 0, L.mode == 1 ? 1 : 0, 1e6f, true);
    // levelTime must be filled in by now: with its initial 0 as the limit, every bronze time would
    // be too long.
    L.medals = readMedals(f, "medals", L.levelTime);
    {
        Fields s(f.raw("start"), "start", {"position", "yaw"});
        L.startPosition = s.vec3("position", {}, true);
        L.startYaw = s.number("yaw", 0, -360, 360);
    }
    {
        Fields t(f.raw("target"), "target", {"position", "yaw", "size"});
        L.targetPosition = t.vec3("position", {}, true);
        L.targetYaw = t.number("yaw", 0, -360, 360);
        // The fallback is the default size from the struct, so a target without "size" keeps 3 by
        // 2 by 5.
        L.targetSize = t.vec3("size", L.targetSize);
        positiveSize(L.targetSize, "target.size");
    }
    static const std::set<std::string> shapes{"box", "wedge", "cylinder", "cone", "sphere"};
    // The place handed in is already indexed, such as "pieces[3]", so errors below read
    // "pieces[3].kind". A level without this key simply gets no pieces.
    f.each("pieces", kMaxPieces, [&](const json& pj, const std::string& where) {
        Fields p(pj, where, {"kind", "position", "rotation", "size", "color", "surface", "solid"});
        Piece piece;
        piece.kind = p.text("kind", "box");
        if (!shapes.count(piece.kind)) fail(p.at("kind"), "unknown shape " + piece.kind);
        piece.position = p.vec3("position", {}, true);
        piece.rotation = p.vec3("rotation", Vec3(0.0f));
        piece.size = p.vec3("size", Vec3(1.0f));
        positiveSize(piece.size, p.at("size"));
        piece.color = p.color("color", Color(0.6f, 0.6f, 0.6f));
        piece.surface = p.text("surface", "street");
        piece.solid = p.flag("solid", true);
        L.pieces.push_back(piece);
    });
    static const std::set<std::string> movers{"shuttle", "pendulum", "rotator", "rotate", "barrier", "barrels"};
    f.each("movers", kMaxMovers, [&](const json& mj, const std::string& where) {
        Fields m(mj, where, {"kind", "position", "yaw", "size", "color", "travel", "speed", "length", "limit",
                             "randomStart", "count", "startZone", "startZoneSize", "catchZone", "catchZoneSize"});
        Mover mv;
        mv.kind = m.text("kind", "", true);
        if (!movers.count(mv.kind)) fail(m.at("kind"), "unknown mover " + mv.kind);
        mv.position = m.vec3("position", {}, true);
        mv.yaw = m.number("yaw", 0, -360, 360);
        mv.size = m.vec3("size", Vec3(1.0f));
        positiveSize(mv.size, m.at("size"));
        mv.color = m.color("color", Color(0.85f, 0.2f, 0.15f));
        mv.travel = m.vec3("travel", Vec3(0.0f));
        mv.speed = m.number("speed", 0, -1000, 1000);
        mv.length = m.number("length", 0, 0, 100);
        mv.limit = m.number("limit", 0, 0, 180);
        mv.randomStart = m.flag("randomStart", false);
        mv.count = m.integer("count", 0, 0, 20);
        mv.startZone = m.vec3("startZone", Vec3(0.0f));
        mv.startZoneSize = m.vec3("startZoneSize", Vec3(0.0f));
        mv.catchZone = m.vec3("catchZone", Vec3(0.0f));
        mv.catchZoneSize = m.vec3("catchZoneSize", Vec3(0.0f));
        // Count and zone sizes fall back to 0 so that other movers can leave them out. For barrels
        // that same fallback fails here, which in effect makes the three keys required.
        if (mv.kind == "barrels") {
            if (mv.count < 1) fail(m.at("count"), "a dropper needs barrels");
            positiveSize(mv.startZoneSize, m.at("startZoneSize"));
            positiveSize(mv.catchZoneSize, m.at("catchZoneSize"));
        }
        L.movers.push_back(mv);
    });
    f.each("volumes", kMaxVolumes, [&](const json& vj, const std::string& where) {
        Fields v(vj, where, {"kind", "position", "size"});
        Volume vol;
        const std::string k = v.text("kind", "", true);
        // The final else throws, so an unknown word cannot slip through as the struct's default
        // kind, Death.
        if (k == "water") vol.kind = VolumeKind::Water;
        else if (k == "death") vol.kind = VolumeKind::Death;
        else if (k == "checkpoint") vol.kind = VolumeKind::Checkpoint;
        else if (k == "reward") vol.kind = VolumeKind::Reward;
        else fail(v.at("kind"), "unknown volume kind " + k + " (the level end is the target)");
        vol.position = v.vec3("position", {}, true);
        vol.size = v.vec3("size", {}, true);
        positiveSize(vol.size, v.at("size"));
        L.volumes.push_back(vol);
    });
    f.each("route", kMaxWaypoints, [&](const json& wj, const std::string& where) {
        // Types are checked before get<double>, whose own exception would be reported under "file"
        // instead of a place like "route[4]".
        if (!wj.is_array() || wj.size() != 3 || !wj[0].is_number() || !wj[1].is_number() || !wj[2].is_number())
            fail(where, "must be [x, z, speed]");
        L.route.push_back({f.narrow(wj[0].get<double>(), -1e5f, 1e5f, where + "[0]"),
                           f.narrow(wj[1].get<double>(), -1e5f, 1e5f, where + "[1]"),
                           f.narrow(wj[2].get<double>(), 0, 1000, where + "[2]")});
    });
    // A missing "route" key ends up here too, because each returns without calling the lambda.
    // Pieces, movers and volumes may be empty.
    if (L.route.empty()) fail("route", "needs at least one waypoint");
    return L;
}

LevelLayout LevelLayout::load(const std::string& path, int expectedMode) {
    return loadContent<Error>(path, "level", [&](const std::string& text) { return parse(text, expectedMode); });
}

// Turns first and shifts second; the other order would swing the origin itself around the world's
// zero point. With yaw 0 and origin (10, 0, 0), local (1, 0, 2) becomes (11, 0, 2).
Vec3 LevelLayout::toWorld(const Vec3& local) const { return origin + math::euler(0, yaw, 0) * local; }

}  // namespace qf::content
