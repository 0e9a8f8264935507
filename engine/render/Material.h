#pragma once
#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace qf {

enum class BlendMode {
    Opaque,
    Transparent,  // straight alpha over what is behind, drawn back to front
    Additive,     // adds its colour times alpha (glows, flames)
};

// How a surface is shaded. Every renderer holds its own copy, so changing one
// object's colour or texture offset never touches another.
struct Material {
    Color color = Color::white();
    ImagePtr texture;                 // null: plain colour
    Vec2 textureOffset{0.0f, 0.0f};   // added to the texture coordinates after scaling
    Vec2 textureScale{1.0f, 1.0f};
    Color emission = Color::black();  // light of its own, added after lighting
    bool unlit = false;               // colour as is, no lights
    bool vertexColors = false;        // multiply by the mesh's vertex colours
    bool doubleSided = false;
    bool fog = true;
    bool castShadows = true;          // opaque lit surfaces only
    BlendMode blend = BlendMode::Opaque;

    static Material colored(Color c) {
        Material m;
        m.color = c;
        return m;
    }
    static Material blended(BlendMode mode, bool unlit = false) {
        Material m;
        m.blend = mode;
        m.unlit = unlit;
        return m;
    }
};

}  // namespace qf
