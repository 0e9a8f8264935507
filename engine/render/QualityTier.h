#pragma once

namespace qf {

// What one quality level (0 low .. 3 very high) allows the renderer.
struct QualityTier {
    int level = 2;
    int msaaSamples = 0;           // on a GPU; software rasterisers get FXAA instead
    bool antiAliasing = true;      // smoothed edges: MSAA where affordable, else an FXAA pass
    bool shadowMap = false;        // the sun casts shadows from a depth map (blob shadows otherwise)
    int shadowMapSize = 1024;      // texels along each side of the sun's depth map
    bool postProcessing = true;    // cameras that ask for it get vignette and grading
    bool bloom = true;
    int maxBlobShadows = 32;       // nearest first; 0: none
    int maxLights = 4;             // point and spot lights per camera besides the sun
    float particleFraction = 1;    // share of each system's particles drawn

    // Levels outside 0..3 are clamped.
    static QualityTier forLevel(int level);
};

}  // namespace qf
