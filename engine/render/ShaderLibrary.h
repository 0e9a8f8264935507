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
};

enum class ShaderDialect {
    Desktop,  // OpenGL 3.3 core
    Es,       // OpenGL ES 3.0 (phones)
};

// Every shader is one body written in the subset GLSL 3.30 and GLSL ES 3.00 share;
// only the version line and precision statements in front differ.
class ShaderLibrary {
public:
    static std::string vertex(ShaderKind kind, ShaderDialect dialect);
    static std::string fragment(ShaderKind kind, ShaderDialect dialect);
    static const char* name(ShaderKind kind);
    static constexpr int kMaxLights = 4;
};

}  // namespace qf
