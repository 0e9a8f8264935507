/*
 * Maps clip names to synthesiser functions and keeps what they return. get() looks in its cache,
 * then in the maker table, and runs a maker only for a name it has not yet made; skid() and
 * rolling() turn a surface word into such a name and go through get(). names() lists the keys of
 * the same table, so a new entry there is enough to make a clip reachable. The cache is shared by
 * all callers without a lock, so calls belong on one thread.
 */
#include "engine/audio/ClipLibrary.h"

#include <functional>
#include <map>

#include "engine/audio/ClipSynth.h"

namespace qf {
namespace {

using S = ClipSynth::Surface;

const std::map<std::string, std::function<AudioClip()>, std::less<>>& makers() {
    // std::less<> lets find() take a string_view without building a std::string.
    static const std::map<std::string, std::function<AudioClip()>, std::less<>> m = {
        {"engineIdle", ClipSynth::engineIdle},
        {"engineLow", ClipSynth::engineLow},
        {"engineHigh", ClipSynth::engineHigh},
        {"gearChange", ClipSynth::gearChange},
        {"crash", ClipSynth::crash},
        {"nitro", ClipSynth::nitro},
        {"sirenWail", ClipSynth::sirenWail},
        {"sirenYelp", ClipSynth::sirenYelp},
        {"buttonClick", ClipSynth::buttonClick},
        {"coinPickup", ClipSynth::coinPickup},
        {"winFanfare1", [] { return ClipSynth::winFanfare(0); }},
        {"winFanfare2", [] { return ClipSynth::winFanfare(1); }},
        {"skidStreet", [] { return ClipSynth::skid(S::Street); }},
        {"skidDirt", [] { return ClipSynth::skid(S::Dirt); }},
        {"skidGrass", [] { return ClipSynth::skid(S::Grass); }},
        {"rollingStreet", [] { return ClipSynth::rolling(S::Street); }},
        {"rollingDirt", [] { return ClipSynth::rolling(S::Dirt); }},
        {"rollingGrass", [] { return ClipSynth::rolling(S::Grass); }},
        {"menuMusic", ClipSynth::menuMusic},
    };
    return m;
}

// Matching is exact and case-sensitive: "dirt" gives "Dirt", which skid() turns into the key
// "skidDirt".
std::string surfaceSuffix(std::string_view surface) {
    if (surface == "street") return "Street";
    if (surface == "dirt") return "Dirt";
    if (surface == "grass") return "Grass";
    return {};
}

}  // namespace

AudioClipPtr ClipLibrary::get(std::string_view name) {
    static std::map<std::string, AudioClipPtr, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto maker = makers().find(name);
    // An unknown name is not cached, so asking for it repeatedly does not grow the map.
    if (maker == makers().end()) return nullptr;
    auto clip = std::make_shared<const AudioClip>(maker->second());
    made.emplace(std::string(name), clip);
    return clip;
}

AudioClipPtr ClipLibrary::skid(std::string_view surface) {
    std::string suffix = surfaceSuffix(surface);
    return suffix.empty() ? nullptr : get("skid" + suffix);
}

AudioClipPtr ClipLibrary::rolling(std::string_view surface) {
    std::string suffix = surfaceSuffix(surface);
    return suffix.empty() ? nullptr : get("rolling" + suffix);
}

const std::vector<std::string>& ClipLibrary::names() {
    // Built once, in the map's sorted order.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (auto& [name, maker] : makers()) v.push_back(name);
        return v;
    }();
    return all;
}

}  // namespace qf
