/*
 * Exempts the object's AudioSource from the listener pause, then plays it; without a source
 * nothing happens.
 */
#include "bike/SetAudioProperty.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"

namespace qf {

void SetAudioProperty::onEnable() {
    if (auto* a = object().component<AudioSource>()) {
        a->setIgnoreListenerPause(true);
        a->play();
    }
}

}  // namespace qf
