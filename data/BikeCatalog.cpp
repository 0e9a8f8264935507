/*
 * Turns the JSON catalogue of surfaces and bikes into a checked BikeCatalog. load() reads a file
 * and passes its text to parse(), which hands the JSON root to read(); that fills the surfaces,
 * then the bikes, through one small reader per section. The readers pull values through Fields,
 * which reports a problem through fail(), so the first bad value ends the load with an Error and
 * no half-filled catalogue gets out. Checks that span several fields or several bikes are made
 * here, after the single values have passed.
 */
#include "data/BikeCatalog.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

#include "data/JsonFields.h"
#include "engine/audio/ClipLibrary.h"
#include "platform/AssetRoot.h"

namespace qf::content {
namespace {

using nlohmann::json;

// Must not return: it is the failure function behind Fields, and the readers carry on after a
// check as if the value were good.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw BikeCatalog::Error("bike catalogue: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// Every key is optional. A missing one keeps the BikeTuning default, passed as the fallback; one
// that is present must lie within the range given here.
BikeTuning readTuning(const json& j, const std::string& where) {
    Fields f(j, where,
             {"bikePower", "shiftPower", "brakePower", "maxSteerAngle", "maxTurn", "maxWheelie", "speedWheelie",
              "slipBrake", "springs", "dampers", "shiftDownRPM", "shiftUpRPM", "idleRPM", "stiffness",
              "automaticGear", "gears", "LimitBackwardSpeed", "LimitForwardSpeed", "shiftCentre"});
    BikeTuning t;
    t.bikePower = f.number("bikePower", t.bikePower, 1, 10000);
    t.shiftPower = f.number("shiftPower", t.shiftPower, 1, 10000);
    t.brakePower = f.number("brakePower", t.brakePower, 1, 1e6f);
    t.maxSteerAngle = f.number("maxSteerAngle", t.maxSteerAngle, 1, 60);
    t.maxTurn = f.number("maxTurn", t.maxTurn, 0, 3);
    t.maxWheelie = f.number("maxWheelie", t.maxWheelie, 1, 80);
    t.speedWheelie = f.number("speedWheelie", t.speedWheelie, 1, 200);
    t.slipBrake = f.number("slipBrake", t.slipBrake, 1, 20);
    t.springs = f.number("springs", t.springs, 1000, 1e7f);
    t.dampers = f.number("dampers", t.dampers, 0, 1e6f);
    t.idleRPM = f.number("idleRPM", t.idleRPM, 100, 3000);
    t.shiftDownRPM = f.number("shiftDownRPM", t.shiftDownRPM, 100, 5000);
    // Above 5200 the rev limiter would hold the engine below the shift point.
    t.shiftUpRPM = f.number("shiftUpRPM", t.shiftUpRPM, 100, 5200);
    // Compares the final values, defaults included. A bike that sets only shiftUpRPM to 1200
    // fails, because shiftDownRPM stays at 1500.
    if (t.shiftDownRPM >= t.shiftUpRPM) fail(f.at("shiftDownRPM"), "must be below shiftUpRPM");
    if (t.idleRPM >= t.shiftUpRPM) fail(f.at("idleRPM"), "must be below shiftUpRPM");
    t.stiffness = f.number("stiffness", t.stiffness, 0.05f, 10);
    t.automaticGear = f.flag("automaticGear", t.automaticGear);
    // numbers() has no fallback, so the key is looked for first and the default gears stay if it
    // is missing. Entry 0 is reverse and the rest are forward gears from first upwards; at least 2
    // entries mean there is a forward gear.
    if (f.has("gears")) {
        // Physical ratios: a reverse between -50 and -0.5, forward ones between 0.3 and 50.
        t.gears = f.numbers("gears", 2, 12, -50, 50);
        if (t.gears[0] > -0.5f) fail(f.at("gears") + "[0]", "the reverse ratio must be -0.5 or below");
        if (t.gears[0] >= 0) fail(f.at("gears") + "[0]", "the reverse ratio must be negative");
        for (size_t i = 1; i < t.gears.size(); ++i) {
            if (t.gears[i] < 0.3f) fail(f.at("gears") + "[" + std::to_string(i) + "]", "forward ratios must be 0.3 or above");
            // First gear is not compared, since the entry before it is the negative reverse ratio.
            // In -10, 9, 6 the check begins with 6 against 9; equal neighbours are refused.
            if (i > 1 && t.gears[i] >= t.gears[i - 1])
                fail(f.at("gears") + "[" + std::to_string(i) + "]", "forward ratios must fall from gear to gear");
        }
    }
    t.LimitBackwardSpeed = f.number("LimitBackwardSpeed", t.LimitBackwardSpeed, 1, 1000);
    t.LimitForwardSpeed = f.number("LimitForwardSpeed", t.LimitForwardSpeed, 1, 1000);
    // Within the bike.
    t.shiftCentre = f.vec3("shiftCentre", t.shiftCentre, false, 3);
    return t;
}

WheelEntry readWheels(const json& j, const std::string& where) {
    Fields f(j, where, {"FrontRadius", "BackRadius", "Weight", "Distance"});
    WheelEntry w;
    w.FrontRadius = f.number("FrontRadius", w.FrontRadius, 0.1f, 1);
    w.BackRadius = f.number("BackRadius", w.BackRadius, 0.1f, 1);
    w.Weight = f.number("Weight", w.Weight, 1, 1e4f);
    w.Distance = f.number("Distance", w.Distance, 0.01f, 1);
    return w;
}

BodyEntry readBody(const json& j, const std::string& where) {
    Fields f(j, where, {"mass", "inertia", "wheelbase", "tyreForceAboveCentre"});
    BodyEntry b;
    // Mass, inertia and wheelbase are required, so their defaults in BodyEntry never stand in for
    // a missing key. Only tyreForceAboveCentre may be left out.
    b.mass = f.number("mass", b.mass, 20, 20000, true);
    // kg m^2 of something between a light bike and a heavy tourer, with room to spare.
    auto in = f.numbers("inertia", 3, 3, 1, 1e5f);
    b.inertia = {in[0], in[1], in[2]};
    b.wheelbase = f.number("wheelbase", b.wheelbase, 0.8f, 3, true);
    b.tyreForceAboveCentre = f.number("tyreForceAboveCentre", b.tyreForceAboveCentre, -1, 1);
    return b;
}

GarageEntry readGarage(const json& j, const std::string& where) {
    Fields f(j, where, {"engine", "brake", "fuel", "price", "videosCount"});
    GarageEntry g;
    // The 0 here is only a placeholder for the fallback argument: the key is required, and 0 and 1
    // are the limits of the stat bar.
    g.engine = f.number("engine", 0, 0, 1, true);
    g.brake = f.number("brake", 0, 0, 1, true);
    g.fuel = f.number("fuel", 0, 0, 1, true);
    g.price = f.integer("price", 0, 100000000);
    g.videosCount = f.integer("videosCount", 0, 1000);
    return g;
}

LiveryEntry readLivery(const json& j, const std::string& where) {
    Fields f(j, where, {"pattern", "accent", "frame", "rims", "number", "rider"});
    LiveryEntry l;
    l.pattern = f.nonEmptyText("pattern");
    // The message below spells these names out again, so a new pattern has to be added in both
    // places.
    static const std::set<std::string> patterns{"solid", "stripe", "twin", "band", "split"};
    if (!patterns.count(l.pattern))
        fail(f.at("pattern"), "\"" + l.pattern + "\" is not one of solid, stripe, twin, band, split");
    l.accent = f.color("accent");
    l.frame = f.color("frame");
    l.rims = f.color("rims");
    // With four arguments this is the overload with a fallback: 0 if missing, otherwise 0 to 99.
    // The three-argument form used for price makes the key required.
    l.number = f.integer("number", 0, 0, 99);
    // A reader of its own, so unknown keys inside "rider" are caught as well and errors carry the
    // longer path, such as livery.rider.suit.
    Fields r(f.raw("rider"), f.at("rider"), {"suit", "trim", "helmet", "helmetStripe"});
    l.rider = {r.color("suit"), r.color("trim"), r.color("helmet"), r.color("helmetStripe")};
    return l;
}

// Straight-line distance in RGB, leaving alpha out. Paints (0.8, 0.1, 0.1) and (0.9, 0.2, 0.1) are
// about 0.14 apart, which is under kMinPaintDistance.
float colourDistance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Bikes of one shape must tell apart by their main paint at a glance.
constexpr float kMinPaintDistance = 0.2f;

// The error text in read() repeats this list and must change with it.
const std::set<std::string> kStyles{"street", "sport", "dirt", "cruiser", "touring", "police"};

// The daily calendar grants bike 7 and the reward wheel bike 6.
constexpr size_t kMinBikes = 8;

}  // namespace

BikeCatalog BikeCatalog::parse(const std::string& text) {
    // read() is private, so the shared helper reaches it through this lambda.
    return parseContent<Error>(text, fail, "JSON", [](const json& root) { return read(root); });
}

BikeCatalog BikeCatalog::read(const nlohmann::json& root) {
    Fields top(root, "catalogue", {"surfaces", "bikes"});
    BikeCatalog cat;

    const json& surfaces = top.raw("surfaces");
    if (!surfaces.is_array() || surfaces.empty()) fail("surfaces", "must be a non-empty list");
    std::set<std::string> tags;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        Fields f(surfaces[i], "surfaces[" + std::to_string(i) + "]",
                 {"tag", "grounded", "brakeSound", "groundSound", "brakeColor"});
        SurfaceEntry s;
        s.tag = f.nonEmptyText("tag");
        // insert() reports false for a tag already seen, so duplicates are found in the same step
        // that records the tag.
        if (!tags.insert(s.tag).second) fail(f.at("tag"), "\"" + s.tag + "\" is listed twice");
        s.grounded = f.flag("grounded", false, true);
        s.brakeSound = f.nonEmptyText("brakeSound");
        s.groundSound = f.nonEmptyText("groundSound");
        // Checks both clips against the sound library now, so a misspelt name stops the load
        // instead of surfacing when a tyre touches that ground.
        for (const char* key : {"brakeSound", "groundSound"}) {
            const auto& known = ClipLibrary::names();
            std::string clip = f.nonEmptyText(key);
            if (std::find(known.begin(), known.end(), clip) == known.end())
                fail(f.at(key), "\"" + clip + "\" is not a clip of the sound library");
        }
        s.brakeColor = f.color("brakeColor");
        cat.surfaces_.push_back(s);
    }
    if (!tags.count("street")) fail("surfaces", "needs the \"street\" surface");

    const json& bikes = top.raw("bikes");
    if (!bikes.is_array()) fail("bikes", "must be a list");
    if (bikes.size() < kMinBikes)
        fail("bikes", "has " + std::to_string(bikes.size()) + " bikes; the rewards need at least " + std::to_string(kMinBikes));
    std::set<std::string> names;
    for (size_t i = 0; i < bikes.size(); ++i) {
        std::string where = "bikes[" + std::to_string(i) + "]";
        Fields f(bikes[i], where,
                 {"name", "style", "police", "paint", "trim", "livery", "setting", "wheels", "body", "garage"});
        BikeEntry b;
        // f was made before the name was known, so its own errors say bikes[3].style, while those
        // built from where also give the name.
        b.name = f.nonEmptyText("name");
        where += " (" + b.name + ")";
        // Unique names let indexOf() stop at the first match without ambiguity.
        if (!names.insert(b.name).second) fail(where + ".name", "is used by an earlier bike");
        b.style = f.nonEmptyText("style");
        if (!kStyles.count(b.style)) fail(where + ".style", "\"" + b.style + "\" is not one of street, sport, dirt, cruiser, touring, police");
        b.police = f.flag("police", false, true);
        b.paint = f.color("paint");
        b.trim = f.color("trim");
        if (!f.has("livery")) fail(where + ".livery", "missing");
        b.livery = readLivery(f.raw("livery"), where + ".livery");
        // Only earlier bikes are in the list yet, so each pair is compared once and the later bike
        // gets the blame. Bikes of different styles may share a paint.
        for (size_t k = 0; k < cat.bikes_.size(); ++k) {
            const BikeEntry& other = cat.bikes_[k];
            if (other.style == b.style && colourDistance(other.paint, b.paint) < kMinPaintDistance)
                fail(where + ".paint", "is too close to the paint of bikes[" + std::to_string(k) + "] (" + other.name +
                                           "), a " + b.style + " bike too");
        }
        b.setting = readTuning(f.raw("setting"), where + ".setting");
        b.wheels = readWheels(f.raw("wheels"), where + ".wheels");
        b.body = readBody(f.raw("body"), where + ".body");
        b.garage = readGarage(f.raw("garage"), where + ".garage");
        // Added last, once every section has passed; b is moved from and must not be used
        // afterwards.
        cat.bikes_.push_back(std::move(b));
    }
    if (cat.policeBike() < 0) fail("bikes", "needs at least one police bike");
    return cat;
}

BikeCatalog BikeCatalog::load(const std::string& path) {
    return loadContent<Error>(path, "bike catalogue", [&](const std::string& text) { return parse(text); });
}

std::string BikeCatalog::assetPath(const std::string& relative) { return AssetRoot::file(relative).string(); }

const BikeCatalog& BikeCatalog::standard() {
    // Loaded on the first call and shared from then on. If load() throws, the static stays unset
    // and the next call tries again.
    static const BikeCatalog catalog = load(assetPath("bikes.json"));
    return catalog;
}

int BikeCatalog::indexOf(const std::string& name) const {
    for (size_t i = 0; i < bikes_.size(); ++i)
        if (bikes_[i].name == name) return int(i);
    return -1;
}

// Goes by the police flag, not by the style named "police"; read() uses the -1 to refuse a
// catalogue without such a bike.
int BikeCatalog::policeBike() const {
    for (size_t i = 0; i < bikes_.size(); ++i)
        if (bikes_[i].police) return int(i);
    return -1;
}

}  // namespace qf::content
