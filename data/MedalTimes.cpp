/*
 * Reads three medal times from one JSON object and refuses them unless they rise strictly and fit
 * within the limit. Errors go out through the caller's JsonFields, so each content file reports
 * them as its own Error type.
 */
#include "data/MedalTimes.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qf::content {
namespace {

// %g drops trailing zeros, so 90 gives "90 s" and 42.5 gives "42.5 s".
std::string seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", double(s));
    return buf;
}

}  // namespace

MedalTimes readMedals(const JsonFields& f, const char* key, float limit) {
    if (!f.has(key)) f.raise(f.at(key), "missing");
    const nlohmann::json& j = f.raw(key);
    if (!j.is_object()) f.raise(f.at(key), "must be an object with gold, silver and bronze");
    const std::string where = f.at(key);
    // Read through the file's own fields so the error goes to its fail function.
    auto one = [&](const char* name) {
        const std::string at = where + "." + name;
        if (!j.contains(name)) f.raise(at, "missing");
        const nlohmann::json& v = j.at(name);
        if (!v.is_number()) f.raise(at, "must be a number of seconds");
        const double d = v.get<double>();
        if (!std::isfinite(d) || !(d > 0)) f.raise(at, "must be a positive number of seconds");
        return f.narrow(d, 0, 1e6f, at);
    };
    // The medals object is not wrapped in a JsonFields of its own, so the refusal of misspelt keys
    // is repeated here.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "gold" && it.key() != "silver" && it.key() != "bronze") f.raise(where + "." + it.key(), "unknown key");
    MedalTimes t;
    t.gold = one("gold");
    t.silver = one("silver");
    t.bronze = one("bronze");
    // Compares the narrowed floats, so equal times fail, as do two that round to the same float.
    if (!(t.gold < t.silver)) f.raise(where + ".silver", seconds(t.silver) + " must be longer than gold " + seconds(t.gold));
    if (!(t.silver < t.bronze))
        f.raise(where + ".bronze", seconds(t.bronze) + " must be longer than silver " + seconds(t.silver));
    // Testing bronze covers all three, since the others are shorter by now. A bronze equal to the
    // limit passes.
    if (t.bronze > limit) f.raise(where + ".bronze", seconds(t.bronze) + " is longer than the time limit " + seconds(limit));
    return t;
}

}  // namespace qf::content
