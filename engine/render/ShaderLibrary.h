#pragma once
#include <string>

namespace qf {

enum class ShaderKind {
    Lit,        // meshes: instanced, sun plus point and spot lights, fog
    Flat,       // particles, lines and blob shadows built on the CPU
    Overlay,    // 2D triangles in window pixels
    BrightPass, // post: the parts bright enough to glow
    Blur,       // post: one direction of a Gaussian blur
    Composite,  // post: scene plus bloom, grading and vignette
    Fxaa,       // post: edges found by contrast, blended along their direction
    ShadowDepth,// the sun's depth map: instanced meshes, depth only
    Present,    // the finished frame stretched over the window
};

enum class ShaderDialect {
    Desktop,  // OpenGL 3.3 core
    Es,       // OpenGL ES 3.0 (phones)
};

// What the lit shader works out, fixed when its program is built: a software
// rasteriser pays for every branch of a shader, taken or not.
struct LitVariant {
    bool unlit = false;     // texture, colour, emission and fog only
    bool shadow = false;    // the sun's depth map is asked
    bool specular = false;  // highlights of the sun, the lamps and the sky
    int lights = 0;         // point, spot and extra directional lights, 0..ShaderLibrary::kMaxLights
    // 0..ShaderLibrary::kLitVariants-1, one per distinct program.
    int index() const;
    static LitVariant of(int index);
};

// Every shader is one body written in the subset GLSL 3.30 and GLSL ES 3.00 share;
// only the version line and precision statements in front differ.
class ShaderLibrary {
public:
    static constexpr int kMaxLights = 4;
    using LitVariant = qf::LitVariant;
    static constexpr int kLitVariants = 1 + (kMaxLights + 1) * 4;

    static std::string vertex(ShaderKind kind, ShaderDialect dialect);
    static std::string fragment(ShaderKind kind, ShaderDialect dialect, LitVariant lit = {});
    static const char* name(ShaderKind kind);
};

}  // namespace qf
