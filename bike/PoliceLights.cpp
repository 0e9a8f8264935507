/*
 * Steps a counter through a twelve-step flash pattern while activeLight is set, and mutes the
 * siren and darkens the lights when it is not. The siren source is muted rather than stopped.
 */
#include "bike/PoliceLights.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"

namespace qf {

// The clip list must not be empty; both callers check first.
AudioClipPtr PoliceLights::randomClip() const {
    return policeAudioClips[size_t(Random::global().range(0, int(policeAudioClips.size())))];
}

void PoliceLights::setLights(const std::vector<Ref<Light>>& lights, bool on) {
    for (const Ref<Light>& l : lights)
        if (l) l->setEnabled(on);
}

void PoliceLights::onWake() {
    if (policeAudioClips.empty() || !policeAudioSource) return;
    policeAudioSource->setClip(randomClip());
    policeAudioSource->play();
}

void PoliceLights::onFrame() {
    if (!activeLight) {
        // The mute flag marks the switch-off as done, so a new clip is picked once and not on
        // every dark frame.
        if (policeAudioSource && !policeAudioSource->mute()) {
            if (!policeAudioClips.empty()) policeAudioSource->setClip(randomClip());
            policeAudioSource->setMute(true);
        }
        setLights(RedLights, false);
        setLights(BlueLights, false);
        return;
    }

    // At time 20 a step lasts 0.05 s, and a frame advances the pattern by one step at most.
    timer = math::approach(timer, 0, Time::deltaTime() * time);
    if (timer == 0) {
        // Runs 1 to 12 and back to 1, so a cycle at time 20 takes about 0.6 s.
        lightNum = lightNum + 1 >= 13 ? 1 : lightNum + 1;
        timer = 1;
    }
    if (policeAudioSource) {
        policeAudioSource->setMute(false);
        if (!policeAudioSource->isPlaying()) policeAudioSource->play();
    }
    // Two red flashes, two blue flashes, then a dark pause until the pattern restarts.
    switch (lightNum) {
    case 1:
    case 3:
        setLights(RedLights, true);
        setLights(BlueLights, false);
        break;
    case 5:
    case 7:
        setLights(BlueLights, true);
        setLights(RedLights, false);
        break;
    case 2:
    case 4:
    case 6:
    case 8:
        setLights(RedLights, false);
        setLights(BlueLights, false);
        break;
    // Steps 9 to 12 change nothing: step 8 has already put the lights out.
    default:
        break;
    }
}

}  // namespace qf
