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
    // The highlight lights draw on the surface: 0 matte (asphalt, cloth, rubber), about
    // 0.3 satin plastic, 0.5 to 0.7 paint and glass, 1 chrome. Glossiness tightens it
    // from a broad sheen (0) to a small bright spot (1).
    float specular = 0;
    float glossiness = 0.5f;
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
    // A copy with the given highlight, for materials made in one expression.
    Material withShine(float strength, float gloss) const {
        Material m = *this;
        m.specular = strength;
        m.glossiness = gloss;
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
