#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {

class Light;

struct PostProcessSettings {
    bool bloom = true;
    float bloomThreshold = 0.75f;  // brightness above which pixels glow
    float bloomIntensity = 0.8f;
    bool vignette = true;
    float vignetteIntensity = 0.35f;  // darkening at the corners, 0..1
    float exposure = 1.0f;
    float contrast = 1.05f;
    float saturation = 1.1f;
    Color tint = Color::white();
};

// Scene-wide lighting, fog and post-processing.
struct RenderSettings {
    Color ambient{0.38f, 0.40f, 0.46f, 1};
    // Linear fog from fogStart metres to the camera's far clip, where it reaches
    // fogDensity (1: the fog colour hides everything at the far clip).
    bool fog = false;
    Color fogColor{0.62f, 0.70f, 0.80f, 1};
    float fogStart = 20;
    float fogDensity = 1;
    // The sun; when empty the brightest enabled directional light.
    Ref<Light> sun;
    PostProcessSettings post;
};

}  // namespace qf
