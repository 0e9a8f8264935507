/*
 * Drives named animation states, each a duration getter paired with a curve that poses the object
 * for a progress value. play selects a state and applies its first pose, then onFrame advances the
 * clock and calls the curve until the duration has passed.
 */
#include "engine/ui/PanelAnimator.h"

#include "engine/core/Engine.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace qf {

PanelAnimator::PanelAnimator() {
    states_["Fade Panel"] = {[](const PanelAnimator& a) { return a.fadeDuration; },
                             [](PanelAnimator& a, float t) { a.setAlpha(1 - easeValue(Ease::InQuad, t)); }};
    states_["Warning Image"] = {[](const PanelAnimator& a) { return a.popDuration; },
                                [](PanelAnimator& a, float t) {
                                    a.setAlpha(t);
                                    // With popScale 0.6 the scale starts at 0.6 and ends at 1;
                                    // OutBack overshoots, so it briefly exceeds full size on the
                                    // way.
                                    a.setScale(a.popScale + (1 - a.popScale) * easeValue(Ease::OutBack, t));
                                }};
}

void PanelAnimator::addState(const std::string& name, float duration, Curve curve) {
    states_[name] = {[duration](const PanelAnimator&) { return duration; }, std::move(curve)};
}

bool PanelAnimator::play(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) return false;
    current_ = name;
    time_ = 0;
    duration_ = it->second.duration(*this);
    // Posing here avoids a frame in the old look. A zero duration jumps straight to the final
    // pose, because onFrame would return before calling the curve.
    if (it->second.curve) it->second.curve(*this, duration_ > 0 ? 0.0f : 1.0f);
    return true;
}

void PanelAnimator::onFrame() {
    if (current_.empty() || time_ >= duration_) return;
    time_ += Engine::current().time().unscaledDeltaTime;
    auto it = states_.find(current_);
    if (it == states_.end() || !it->second.curve) return;
    // The last step usually overshoots the duration; the clamp makes the curve finish at exactly
    // 1.
    float t = duration_ > 0 ? math::clamp01(time_ / duration_) : 1.0f;
    it->second.curve(*this, t);
}

CanvasGroup& PanelAnimator::group() {
    if (CanvasGroup* g = object().component<CanvasGroup>()) return *g;
    return object().addComponent<CanvasGroup>();
}

void PanelAnimator::setAlpha(float a) { group().alpha = math::clamp01(a); }

void PanelAnimator::setScale(float s) { transform().setLocalScale(Vec3(s, s, 1)); }

}  // namespace qf
