/*
 * Turns the JSON for the daily calendar and the reward wheel into RewardSettings, stopping at the
 * first value that breaks a rule. standard loads the asset file on first use, load passes the text
 * to parse, and parse gives the root to read, which builds both halves. The curves have to be read
 * before animationSelectNo, whose upper bound is their count.
 */
#include "data/RewardSettings.h"

#include <algorithm>

#include "data/BikeCatalog.h"
#include "data/JsonFields.h"
#include "engine/audio/ClipLibrary.h"

namespace qf::content {
namespace {

using json = nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw RewardSettings::Error("reward settings: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// The leading float keeps the whole product in floating point; 2592000000 would overflow a 32-bit
// int.
constexpr float kMaxWaitMs = 30.0f * 24 * 3600 * 1000;  // a month

// A curve from 0 to 1 over normalised time: keys [time, value, in slope, out slope].
EasingCurve readCurve(const json& j, const std::string& where) {
    // Two keys are the minimum because the first is pinned to (0, 0) and the last to (1, 1).
    if (!j.is_array() || j.size() < 2) fail(where, "must be a list of at least two keys");
    std::vector<EasingCurve::Key> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const json& k = j[i];
        if (!k.is_array() || k.size() != 4) fail(at, "must be [time, value, in slope, out slope]");
        float v[4];
        for (size_t n = 0; n < 4; ++n) {
            if (!k[n].is_number()) fail(at, "must be [time, value, in slope, out slope]");
            const double d = k[n].get<double>();
            if (!(d >= -100 && d <= 100)) fail(at, "holds " + k[n].dump() + ", outside [-100, 100]");
            v[n] = float(d);
        }
        // Times must rise strictly, so no span between two keys has zero length: times 0, 0.5,
        // 0.5, 1 fail at key 2.
        if (!keys.empty() && !(v[0] > keys.back().time)) fail(at, "its time must be after the key before it");
        keys.push_back({v[0], v[1], v[2], v[3]});
    }
    // Exact comparison works because 0 and 1 have exact float values. Keys in between may leave
    // the 0 to 1 range, so a curve can overshoot.
    if (keys.front().time != 0 || keys.front().value != 0) fail(where + "[0]", "the first key must be at time 0 with value 0");
    if (keys.back().time != 1 || keys.back().value != 1)
        fail(where + "[" + std::to_string(keys.size() - 1) + "]", "the last key must be at time 1 with value 1");
    return EasingCurve(std::move(keys));
}

// Looks the name up while the settings load, so a misspelt clip is reported with its place in the
// file. The match is exact, including case.
std::string clipName(const Fields& f, const char* key) {
    const std::string clip = f.nonEmptyText(key);
    const auto& names = ClipLibrary::names();
    if (std::find(names.begin(), names.end(), clip) == names.end())
        fail(f.at(key), "\"" + clip + "\" is not a clip of the sound library");
    return clip;
}

RewardSettings read(const json& root) {
    Fields top(root, "", {"daily", "wheel"});
    RewardSettings s;

    Fields daily(top.raw("daily"), "daily", {"msToWait", "days"});
    s.daily.msToWait = daily.number("msToWait", 0, 0, kMaxWaitMs, true);
    daily.each("days", 31, [&](const json& d, const std::string& where) {
        Fields f(d, where, {"title", "amount", "sound", "picture"});
        RewardSettings::Day day;
        day.title = f.nonEmptyText("title");
        day.amount = f.integer("amount", 0, 1000000);
        day.sound = clipName(f, "sound");
        day.picture = f.text("picture", "coins");
        if (day.picture != "coins" && day.picture != "bike") fail(f.at("picture"), "\"" + day.picture + "\" is not coins or bike");
        s.daily.days.push_back(day);
    });
    if (s.daily.days.empty()) fail("daily.days", "must list at least one day");

    Fields wheel(top.raw("wheel"), "wheel", {"msToWait", "prizes", "curves", "animationSelectNo", "randomTime", "speed"});
    s.wheel.msToWait = wheel.number("msToWait", 0, 0, kMaxWaitMs, true);
    // The draw reaches segment 7, and the pointer rule needs whole degrees per segment.
    const json& prizes = wheel.raw("prizes");
    if (!prizes.is_array()) fail("wheel.prizes", "must be a list");
    // Has to come before the remainder below, which would divide by zero for an empty list. 8
    // segments give 45 degrees each and 12 give 30, but 16 leave a remainder of 8 and are refused.
    if (prizes.size() < 8) fail("wheel.prizes", "has " + std::to_string(prizes.size()) + " segments; at least 8 are needed");
    if (360 % prizes.size() != 0)
        fail("wheel.prizes", "has " + std::to_string(prizes.size()) + " segments, which do not divide 360 degrees");
    for (size_t i = 0; i < prizes.size(); ++i) {
        const std::string where = "wheel.prizes[" + std::to_string(i) + "]";
        // Compared as long long so that a value such as 5000000000 is judged whole before it is
        // cut to int. A prize written as 10.0 is refused as well, since JSON holds it as a float.
        if (!prizes[i].is_number_integer() || prizes[i].get<long long>() < 0 || prizes[i].get<long long>() > 1000000)
            fail(where, prizes[i].dump() + " is not a whole number of coins from 0 to 1000000");
        s.wheel.prizes.push_back(prizes[i].get<int>());
    }
    wheel.each("curves", 16, [&](const json& c, const std::string& where) { s.wheel.curves.push_back(readCurve(c, where)); });
    if (s.wheel.curves.empty()) fail("wheel.curves", "must hold at least one curve");
    // An index into curves: with 3 curves, 0 to 2 are allowed. The check for an empty list above
    // keeps this range from becoming 0 to -1.
    s.wheel.animationSelectNo = wheel.integer("animationSelectNo", 0, int(s.wheel.curves.size()) - 1);
    s.wheel.randomTime = wheel.integer("randomTime", 1, 100);
    const json& speed = wheel.raw("speed");
    // Gives zero, negative and non-numeric speeds one clear message. A tiny speed such as 0.0005
    // passes here but fails the lower bound of 0.001 in the next read.
    if (!speed.is_number() || !(speed.get<double>() > 0))
        fail("wheel.speed", speed.dump() + " must be a number above 0");
    s.wheel.speed = wheel.number("speed", 1, 1e-3f, 1000, true);
    return s;
}

}  // namespace

RewardSettings RewardSettings::parse(const std::string& text) {
    return parseContent<Error>(text, fail, "JSON", [](const json& root) { return read(root); });
}

RewardSettings RewardSettings::load(const std::string& path) {
    return loadContent<Error>(path, "reward settings", [](const std::string& text) { return parse(text); });
}

// Loaded once, on the first call, and shared from then on. If loading throws, the Error reaches
// the caller and the static stays unset, so the next call tries again.
const RewardSettings& RewardSettings::standard() {
    static const RewardSettings settings = load(BikeCatalog::assetPath("rewards.json"));
    return settings;
}

}  // namespace qf::content
