/*
 * Keeps a listener in the AudioSystem's list while it is enabled; without that module, enabling
 * does nothing.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace qf {

void AudioListener::setVolume(float volume) {
    // NaN fails every comparison, so it becomes silence before the clamp.
    volume_ = std::isnan(volume) ? 0.0f : math::clamp01(volume);
}

void AudioListener::resetGlobalState() {
    paused_ = false;
    volume_ = 1.0f;
}

void AudioListener::onEnable() {
    if (auto* system = Engine::current().module<AudioSystem>()) system->addListener(*this);
}

void AudioListener::onDisable() {
    if (auto* system = Engine::current().module<AudioSystem>()) system->removeListener(*this);
}

}  // namespace qf
