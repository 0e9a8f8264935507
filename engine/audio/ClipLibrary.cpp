/*
 * Maps clip names to synthesiser functions, with each length and loop flag stated up front so a
 * clip can be handed out before its samples exist. get() wraps a table entry in an AudioClip and
 * caches it for later callers; skid() and rolling() build a name from a surface and go through
 * get(), while make() runs the synthesis at once and bypasses the cache. The cache has no lock, so
 * calls that reach get() must not overlap across threads.
 */
#include "engine/audio/ClipLibrary.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/audio/ClipSynth.h"

namespace qf {
namespace {

using S = ClipSynth::Surface;

struct Maker {
    float seconds;  // the clip's length, known before its samples are made
    bool loops;
    std::function<AudioClip()> make;
};

// A test holds each length and loop flag to what its maker gives.
const std::map<std::string, Maker, std::less<>>& makers() {
    // The transparent std::less<> lets find() take a string_view without building a string.
    // Fanfares and surface noises need a lambda because their functions take an argument.
    static const std::map<std::string, Maker, std::less<>> m = {
        {"engineIdle", {0.5f, true, ClipSynth::engineIdle}},
        {"engineLow", {0.5f, true, ClipSynth::engineLow}},
        {"engineHigh", {0.5f, true, ClipSynth::engineHigh}},
        {"gearChange", {0.25f, false, ClipSynth::gearChange}},
        {"crash", {1.5f, false, ClipSynth::crash}},
        {"nitro", {1.0f, true, ClipSynth::nitro}},
        {"sirenWail", {4.0f, true, ClipSynth::sirenWail}},
        {"sirenYelp", {1.0f, true, ClipSynth::sirenYelp}},
        {"buttonClick", {0.06f, false, ClipSynth::buttonClick}},
        {"coinPickup", {0.5f, false, ClipSynth::coinPickup}},
        {"winFanfare1", {2.0f, false, [] { return ClipSynth::winFanfare(0); }}},
        {"winFanfare2", {2.6f, false, [] { return ClipSynth::winFanfare(1); }}},
        {"skidStreet", {1.0f, true, [] { return ClipSynth::skid(S::Street); }}},
        {"skidDirt", {1.0f, true, [] { return ClipSynth::skid(S::Dirt); }}},
        {"skidGrass", {1.0f, true, [] { return ClipSynth::skid(S::Grass); }}},
        {"rollingStreet", {1.0f, true, [] { return ClipSynth::rolling(S::Street); }}},
        {"rollingDirt", {1.0f, true, [] { return ClipSynth::rolling(S::Dirt); }}},
        {"rollingGrass", {1.0f, true, [] { return ClipSynth::rolling(S::Grass); }}},
        {"menuMusic", {8.0f, true, ClipSynth::menuMusic}},
    };
    return m;
}

// Matching is case-sensitive: "street" gives "Street", so skid() asks for "skidStreet", which must
// be spelled that way in the table.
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
    if (maker == makers().end()) return nullptr;
    // Made when first played: a headless run, or one with no sound device, never makes
    // them, and a windowed start does not wait for them.
    const Maker& m = maker->second;
    // Rounded, not truncated, since a length such as 0.06f has no exact float form and could come
    // out one sample short.
    auto clip = std::make_shared<const AudioClip>(
        std::string(name), size_t(std::lround(m.seconds * float(AudioClip::kSampleRate))), m.loops, m.make);
    // Held until the program ends, so the clip's address stays fixed and OpenALBackend, which keys
    // its buffers by that address, finds the same one each time.
    made.emplace(std::string(name), clip);
    return clip;
}

AudioClip ClipLibrary::make(std::string_view name) {
    auto maker = makers().find(name);
    return maker == makers().end() ? AudioClip(std::string(name), {}, false) : maker->second.make();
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
    // Follows the map's sorted order, not the order written in the table, so "buttonClick" comes
    // first.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (auto& [name, maker] : makers()) v.push_back(name);
        return v;
    }();
    return all;
}

}  // namespace qf
