/*
 * Runs timed changes of a float or a colour and reports each new value through callbacks. Tweens
 * creates an entry and returns it for chained setup; each advance then takes it through delay,
 * elapsed time, easing, update and completion. Cancelling and finishing only set cancelled_, and
 * entries are erased at the end of advance. That lets callbacks cancel or start tweens while the
 * list is being walked.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {
// Four parabolas joined end to end, each shifted to its own low-speed point. The last one lands on
// 1: at t = 1 the shifted t is 0.125 / 2.75, giving 0.015625 + 0.984375.
float outBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

// Input is clamped, but the result may leave [0, 1]: InBack at t = 0.5 gives about -0.088, and
// OutElastic passes 1 before settling.
float easeValue(Ease e, float t) {
    using math::kPi;
    t = math::clamp01(t);
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        // The power alone would start at 2^-10, about 0.001, so the end point is pinned to exactly
        // 0; the other exponential curves pin theirs likewise.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    return t;
}

// The tween lives on the heap, so the returned reference survives growth of the vector and holds
// until the entry is erased. Ids start at 1, which leaves 0 free to mean no tween.
Tween& Tweens::add(Object* target, float duration) {
    auto t = std::make_unique<Tween>();
    t->id_ = ++nextId_;
    t->target_ = Ref<Object>(target);
    // Remembers that a target was given, so advance can tell a dead target from a tween that never
    // had one.
    t->hasTarget_ = target != nullptr;
    // A negative duration becomes 0, which finishes on the first advance after any delay.
    t->duration_ = std::max(0.0f, duration);
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

Tween& Tweens::value(Object* target, float from, float to, float duration) {
    Tween& t = add(target, duration);
    t.from_ = from;
    t.to_ = to;
    return t;
}

Tween& Tweens::color(Object* target, Color from, Color to, float duration) {
    Tween& t = add(target, duration);
    t.isColor_ = true;
    t.fromColor_ = from;
    t.toColor_ = to;
    return t;
}

// Marks the entry without erasing it, since a callback may call this during advance. The
// completion callback does not run.
void Tweens::cancel(uint64_t id) {
    for (auto& t : tweens_)
        if (t->id_ == id) t->cancelled_ = true;
}

void Tweens::cancelAll(Object* target) {
    for (auto& t : tweens_)
        if (t->hasTarget_ && t->target_.get() == target) t->cancelled_ = true;
}

bool Tweens::isTweening(Object* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](auto& t) {
        return !t->cancelled_ && t->hasTarget_ && t->target_.get() == target;
    });
}

bool Tweens::isRunning(uint64_t id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](auto& t) { return t->id_ == id && !t->cancelled_; });
}

// Entries cancelled since the last cleanup are still in the list and are left out.
size_t Tweens::count() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->cancelled_; }));
}

void Tweens::advance(float scaledDt, float realDt) {
    // Tweens started by callbacks join on the next advance.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // Points at the tween itself, not the vector slot, so it stays good when a callback adds
        // tweens and the vector reallocates.
        Tween* t = tweens_[i].get();
        if (t->cancelled_) continue;
        if (t->hasTarget_ && !t->target_) {
            t->cancelled_ = true;  // its target died
            continue;
        }
        float dt = t->realtime_ ? realDt : scaledDt;
        if (t->delay_ > 0) {
            t->delay_ -= dt;
            if (t->delay_ > 0) continue;
            // Time left over after the delay counts towards the tween: a delay of 0.1 with a dt of
            // 0.25 starts it at 0.15.
            dt = -t->delay_;
            t->delay_ = 0;
        }
        // Capping at the duration makes the last update run with k = 1, however long the frame
        // was.
        t->elapsed_ = std::min(t->duration_, t->elapsed_ + dt);
        float k = t->duration_ > 0 ? t->elapsed_ / t->duration_ : 1.0f;
        float e = easeValue(t->ease_, k);
        if (t->isColor_) {
            Color c{t->fromColor_.r + (t->toColor_.r - t->fromColor_.r) * e,
                    t->fromColor_.g + (t->toColor_.g - t->fromColor_.g) * e,
                    t->fromColor_.b + (t->toColor_.b - t->fromColor_.b) * e,
                    t->fromColor_.a + (t->toColor_.a - t->fromColor_.a) * e};
            if (t->updateColor_) t->updateColor_(c);
        } else if (t->update_) {
            t->update_(t->from_ + (t->to_ - t->from_) * e);
        }
        // The update callback may have cancelled this tween, in which case completion must not
        // fire.
        if (t->elapsed_ >= t->duration_ && !t->cancelled_) {
            // Set before the callback, so inside it isRunning and isTweening no longer count this
            // tween.
            t->cancelled_ = true;
            if (t->complete_) {
                auto done = std::move(t->complete_);
                done();
                // done() may have added tweens and moved the vector.
            }
        }
    }
    // Erasing waits until the loop is over so that its indices stay valid; tweens added by
    // callbacks are kept.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->cancelled_; }),
                  tweens_.end());
}

}  // namespace qf
