#pragma once
#include "engine/core/Component.h"

namespace qf {

// The ears of the scene: the first enabled listener gives the position and facing
// that placed sounds are heard from. The master volume and the global pause are
// process-wide; a new AudioSystem starts them unpaused at full volume.
class AudioListener : public Component {
public:
    // Holds every source that does not ignore the listener's pause.
    static void setPause(bool paused) { paused_ = paused; }
    static bool paused() { return paused_; }
    // Clamped to [0, 1]; scales every source that does not ignore the listener's volume.
    static void setVolume(float volume);
    static float volume() { return volume_; }
    static void resetGlobalState();

    void onEnable() override;
    void onDisable() override;

private:
    inline static bool paused_ = false;
    inline static float volume_ = 1.0f;
};

}  // namespace qf
