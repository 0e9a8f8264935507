/*
 * Steps through the presses one at a time, with releaseAt_ telling a key being held from one still
 * waited for. At most one key goes down or up in a frame, so two taps of the same key stay apart.
 */
#include "engine/core/KeyScript.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace qf {

KeyScript::KeyScript(std::vector<Press> presses, float settleSeconds)
    : presses_(std::move(presses)), settle_(settleSeconds) {}

void KeyScript::beginFrame() {
    Engine& engine = Engine::current();
    const double now = engine.time().unscaledTime;
    if (sceneSince_ < 0) sceneSince_ = now;
    if (finished()) return;
    Press& p = presses_[next_];
    if (releaseAt_ >= 0) {
        if (now + 1e-9 < releaseAt_) return;
        engine.input().setKey(p.key, false);
        p.done = true;
        releaseAt_ = -1;
        lastDone_ = now;
        ++next_;
        return;
    }
    // The 1e-9 absorbs rounding in the clock.
    const bool ready = p.at >= 0 ? now + 1e-9 >= p.at : now - std::max(sceneSince_, lastDone_) + 1e-9 >= settle_;
    if (!ready) return;
    engine.input().setKey(p.key, true);
    // A tap is let go the next frame; a hold once its time is over.
    releaseAt_ = now + std::max(0.0, p.hold);
}

}  // namespace qf
