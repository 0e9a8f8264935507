/*
 * Starts a separate routine for each request, which waits out its delay and then asks the platform
 * services to vibrate.
 */
#include "bike/EffectsManager.h"

#include "platform/AppServices.h"

namespace qf {

void EffectsManager::VibrationWithDelay(int /*milliseconds*/, float timer) { startRoutine(vibrateAfter(timer)); }

void EffectsManager::Vibrate() { VibrationWithDelay(60, 0.1f); }

Routine EffectsManager::vibrateAfter(float timer) {
    co_await wait::seconds(timer);
    AppServices::current().vibrate();
}

}  // namespace qf
