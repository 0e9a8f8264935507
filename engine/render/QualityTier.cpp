/*
 * Turns a quality level into renderer limits. Out-of-range levels are clamped first, so 7 becomes
 * 3 and the default branch serves level 3 alone. Each case overrides only some fields and the rest
 * keep the struct's defaults: levels 0 and 1 have no shadow map because its default is false, so
 * changing a default changes those levels too.
 */
#include "engine/render/QualityTier.h"

#include <algorithm>

namespace qf {

QualityTier QualityTier::forLevel(int level) {
    level = std::clamp(level, 0, 3);
    QualityTier q;
    q.level = level;
    switch (level) {
        case 0:
            q.msaaSamples = 0, q.antiAliasing = false, q.postProcessing = false, q.bloom = false;
            q.maxBlobShadows = 4, q.maxLights = 1, q.particleFraction = 0.25f;
            break;
        case 1:
            q.msaaSamples = 0, q.postProcessing = true, q.bloom = false;
            q.maxBlobShadows = 8, q.maxLights = 2, q.particleFraction = 0.5f;
            break;
        case 2:
            q.msaaSamples = 4, q.postProcessing = true, q.bloom = true;
            q.shadowMap = true, q.shadowMapSize = 1024;
            q.maxBlobShadows = 32, q.maxLights = 4, q.particleFraction = 1;
            break;
        default:
            q.msaaSamples = 4, q.postProcessing = true, q.bloom = true;
            q.shadowMap = true, q.shadowMapSize = 2048;
            q.maxBlobShadows = 64, q.maxLights = 4, q.particleFraction = 1;
            break;
    }
    return q;
}

}  // namespace qf
