#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Image.h"

namespace qf::content {

// The effect templates the gameplay scene spawns (each a one-shot particle burst
// with an audio source that the spawner plays), the siren loops and the siren
// button's two looks.
class CityEffects {
public:
    enum class Kind { RewardCollect, SpeedCheck, Water, StuntDeath, ParkCheck };

    // The object is named after the scene field it fills ("RewardCollectParticle", ...).
    static Template effect(Kind kind);
    static const char* name(Kind kind);
    static std::vector<AudioClipPtr> sirens();
    // Button face: a beacon dome, grey when off, lit red and blue when on.
    static Sprite sirenSprite(bool on);
};

}  // namespace qf::content
