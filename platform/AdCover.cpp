/*
 * Saves the time scale and listener pause on the way in and restores them on the way out.
 */
#include "platform/AdCover.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"

namespace qf {

void AdCover::cover() {
    // A repeated cover() would save the frozen values as the ones to restore.
    if (covered_ || !Engine::exists()) return;
    covered_ = true;
    timeScale_ = Engine::current().time().timeScale;
    audioPaused_ = AudioListener::paused();
    Engine::current().time().timeScale = 0;
    AudioListener::setPause(true);
}

void AdCover::uncover() {
    if (!covered_) return;
    covered_ = false;
    if (!Engine::exists()) return;
    Engine::current().time().timeScale = timeScale_;
    AudioListener::setPause(audioPaused_);
}

}  // namespace qf
