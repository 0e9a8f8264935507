#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {

class AudioSource;
class Light;

// Flashing red and blue lights of a police bike with its siren loop. The chase
// camera switches it through activeLight.
class PoliceLights : public Component {
public:
    bool activeLight = true;
    float time = 20;  // pattern steps per second
    Ref<AudioSource> policeAudioSource;
    std::vector<AudioClipPtr> policeAudioClips;
    std::vector<Ref<Light>> RedLights;
    std::vector<Ref<Light>> BlueLights;
    float timer = 0;
    int lightNum = 0;

    void onWake() override;
    void onFrame() override;

private:
    AudioClipPtr randomClip() const;
    static void setLights(const std::vector<Ref<Light>>& lights, bool on);
};

}  // namespace qf
