/*
 * Turns the JSON text of the ad settings into a checked AdNetworkSettings, or throws Error at the
 * first value that does not fit. load() reads a file and hands its text to parse(), which reads
 * the document through member, text, number and behaviour. These helpers take the path of the
 * enclosing object, so that a message names the full key, such as "primary.fillRate: out of
 * range". An absent optional key leaves the default in place.
 */
#include "platform/AdNetworkSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qf {
namespace {

using nlohmann::json;

// The reference points into j and lives only as long as that document. A parent of the wrong kind
// counts as lacking the key: "primary": 5 gives "primary.interstitialId: missing".
const json& member(const json& j, const char* key, const std::string& path) {
    if (!j.is_object() || !j.contains(key)) throw AdNetworkSettings::Error(path + key + ": missing");
    return j.at(key);
}

std::string text(const json& j, const char* key, const std::string& path) {
    const json& v = member(j, key, path);
    if (!v.is_string() || v.get<std::string>().empty())
        throw AdNetworkSettings::Error(path + key + ": expected a non-empty text");
    return v.get<std::string>();
}

// Returns -1 for an absent key, which callers tell from a real value by d >= 0. That works only
// while lo is not negative.
double number(const json& j, const char* key, const std::string& path, double lo, double hi) {
    if (!j.contains(key)) return -1;
    const json& v = j.at(key);
    if (!v.is_number()) throw AdNetworkSettings::Error(path + key + ": expected a number");
    double d = v.get<double>();
    // Both bounds are allowed: a fillRate of 1 passes, 1.5 throws. The negated form also refuses
    // NaN, which fails every comparison.
    if (!(d >= lo && d <= hi)) throw AdNetworkSettings::Error(path + key + ": out of range");
    return d;
}

SimulatedNetworkBehaviour behaviour(const json& j, const std::string& path) {
    SimulatedNetworkBehaviour b;
    // A given 0 is kept and replaces the default, since only the -1 of an absent key fails the
    // test.
    if (double d = number(j, "startSeconds", path, 0, 60); d >= 0) b.startSeconds = d;
    if (double d = number(j, "loadSeconds", path, 0, 60); d >= 0) b.loadSeconds = d;
    if (double d = number(j, "fillRate", path, 0, 1); d >= 0) b.fillRate = d;
    if (j.contains("startFails")) {
        if (!j.at("startFails").is_boolean()) throw AdNetworkSettings::Error(path + "startFails: expected true or false");
        b.startFails = j.at("startFails").get<bool>();
    }
    return b;
}

}  // namespace

AdNetworkSettings AdNetworkSettings::parse(const std::string& jsonText) {
    json j;
    try {
        j = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw Error(std::string("not JSON: ") + e.what());
    }
    AdNetworkSettings s;
    // Valid JSON that is no object, such as [], has no keys: it passes here and fails below as
    // "testDeviceIds: missing".
    if (j.contains("testAds")) {
        if (!j.at("testAds").is_boolean()) throw Error("testAds: expected true or false");
        s.testAds = j.at("testAds").get<bool>();
    }
    // The list is required but may be empty.
    const json& devices = member(j, "testDeviceIds", "");
    if (!devices.is_array()) throw Error("testDeviceIds: expected a list");
    for (size_t i = 0; i < devices.size(); ++i) {
        if (!devices[i].is_string()) throw Error("testDeviceIds[" + std::to_string(i) + "]: expected a text");
        s.testDeviceIds.push_back(devices[i].get<std::string>());
    }
    s.targetingKeyword = text(j, "targetingKeyword", "");

    const json& p = member(j, "primary", "");
    s.primaryInterstitialId = text(p, "interstitialId", "primary.");
    s.primaryRewardedId = text(p, "rewardedId", "primary.");
    s.primaryBannerId = text(p, "bannerId", "primary.");
    s.primaryTestInterstitialId = text(p, "testInterstitialId", "primary.");
    s.primaryTestRewardedId = text(p, "testRewardedId", "primary.");
    s.primaryTestBannerId = text(p, "testBannerId", "primary.");
    s.primary = behaviour(p, "primary.");

    const json& q = member(j, "secondary", "");
    s.secondaryGameId = text(q, "gameId", "secondary.");
    s.secondaryTestGameId = text(q, "testGameId", "secondary.");
    s.secondaryInterstitialPlacement = text(q, "interstitialPlacement", "secondary.");
    s.secondaryRewardedPlacement = text(q, "rewardedPlacement", "secondary.");
    s.secondary = behaviour(q, "secondary.");

    if (j.contains("interstitialCap")) {
        const json& c = j.at("interstitialCap");
        // Without this test a number or a list would look like an object with no keys and leave
        // the cap at its defaults.
        if (!c.is_object()) throw Error("interstitialCap: expected an object");
        if (double d = number(c, "firstAfterSeconds", "interstitialCap.", 0, 86400); d >= 0)
            s.interstitialFirstAfterSeconds = d;
        if (double d = number(c, "everySeconds", "interstitialCap.", 0, 86400); d >= 0) s.interstitialEverySeconds = d;
    }
    if (j.contains("houseAds")) {
        const json& h = j.at("houseAds");
        if (double d = number(h, "videoSeconds", "houseAds.", 1, 120); d >= 0) s.videoSeconds = d;
        if (double d = number(h, "interstitialSeconds", "houseAds.", 0, 60); d >= 0) s.interstitialSeconds = d;
    }
    return s;
}

AdNetworkSettings AdNetworkSettings::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    try {
        return parse(text.str());
    } catch (const Error& e) {
        // parse() knows only the text, so the file's path is added here.
        throw Error(std::string(e.what()) + " (in " + path + ")");
    }
}

// The match is exact, case included: "Skip" gives none.
std::optional<AdNetworkSettings::ForcedOutcome> AdNetworkSettings::outcomeNamed(const std::string& name) {
    if (name == "complete") return ForcedOutcome::Complete;
    if (name == "skip") return ForcedOutcome::Skip;
    if (name == "nofill") return ForcedOutcome::NoFill;
    return std::nullopt;
}

}  // namespace qf
