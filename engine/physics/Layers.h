#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qf {

// The 32 object layers by name, and masks of them (bit n = layer n).
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr uint32_t kNothing = 0;
    static constexpr uint32_t kEverything = 0xffffffffu;
    // What a ray cast tests when no mask is given: every layer but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

    static constexpr uint32_t bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
    // -1 for a name no layer has.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static const std::string& layerToName(int layer);
    // Names a user layer; the built-in ones (0, 1, 2, 4, 5) keep their names.
    static bool setName(int layer, std::string name);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t mask(std::initializer_list<std::string_view> names);
};

}  // namespace qf
