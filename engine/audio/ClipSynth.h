#pragma once
#include "engine/audio/AudioClip.h"

namespace qf {

// Every sound of the game, made in code. Each function gives the same samples on
// every call. Loops (engine layers, nitro, sirens, skid and rolling noises, the menu
// tune) repeat without a click: their partials complete whole cycles over the clip
// and their noise is filtered round the clip as a circle.
class ClipSynth {
public:
    enum class Surface { Street, Dirt, Grass };

    static AudioClip engineIdle();
    static AudioClip engineLow();
    static AudioClip engineHigh();
    static AudioClip gearChange();
    static AudioClip crash();
    static AudioClip nitro();
    static AudioClip sirenWail();
    static AudioClip sirenYelp();
    static AudioClip buttonClick();
    static AudioClip coinPickup();
    // variant 0 or 1
    static AudioClip winFanfare(int variant);
    static AudioClip skid(Surface surface);
    static AudioClip rolling(Surface surface);
    static AudioClip menuMusic();
};

}  // namespace qf
