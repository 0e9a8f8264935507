/*
 * Holds the table of layer names behind the static Layers calls. Lookups and changes go through
 * names(), so the built-in entries are filled in before first use.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace qf {

namespace {
std::array<std::string, Layers::kCount>& names() {
    static std::array<std::string, Layers::kCount> n = [] {
        std::array<std::string, Layers::kCount> a;
        a[Layers::kDefault] = "Default";
        a[Layers::kTransparentFX] = "TransparentFX";
        a[Layers::kIgnoreRaycast] = "Ignore Raycast";
        a[Layers::kWater] = "Water";
        a[Layers::kUI] = "UI";
        return a;
    }();
    return n;
}

bool builtIn(int layer) {
    return layer == Layers::kDefault || layer == Layers::kTransparentFX || layer == Layers::kIgnoreRaycast ||
           layer == Layers::kWater || layer == Layers::kUI;
}
}  // namespace

// Unnamed layers hold empty strings, so without this test an empty name would match the first of
// them. When two layers share a name, the lower number wins.
int Layers::nameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& n = names();
    for (int i = 0; i < kCount; ++i)
        if (n[i] == name) return i;
    return -1;
}

// The reference points into the table, so a later setName on that layer changes what it reads.
const std::string& Layers::layerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names()[layer] : none;
}

bool Layers::setName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount || builtIn(layer)) return false;
    names()[layer] = std::move(name);
    return true;
}

uint32_t Layers::mask(std::initializer_list<std::string_view> list) {
    uint32_t m = 0;
    // An unknown name gives -1, for which bit returns 0. "Default" and "Water" give 1 | 16 = 17.
    for (std::string_view n : list) m |= bit(nameToLayer(n));
    return m;
}

}  // namespace qf
