#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce,
    OutElastic,
};

// Eased progress for t in [0, 1].
float easeValue(Ease ease, float t);

// One running tween of a float or a colour. Set up with the chained calls right
// after creating it; it lives until it completes, is cancelled, or its target dies.
class Tween {
public:
    uint64_t id() const { return id_; }
    Tween& setEase(Ease e) { ease_ = e; return *this; }
    Tween& setRealtime(bool on = true) { realtime_ = on; return *this; }
    Tween& setDelay(float seconds) { delay_ = seconds; return *this; }
    Tween& onUpdate(std::function<void(float)> fn) { update_ = std::move(fn); return *this; }
    Tween& onUpdateColor(std::function<void(Color)> fn) { updateColor_ = std::move(fn); return *this; }
    Tween& onComplete(std::function<void()> fn) { complete_ = std::move(fn); return *this; }

    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    bool realtime() const { return realtime_; }

private:
    friend class Tweens;
    uint64_t id_ = 0;
    Ref<Object> target_;
    bool hasTarget_ = false;
    float from_ = 0, to_ = 1;
    Color fromColor_, toColor_;
    bool isColor_ = false;
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::Linear;
    bool realtime_ = false;
    bool cancelled_ = false;
    std::function<void(float)> update_;
    std::function<void(Color)> updateColor_;
    std::function<void()> complete_;
};

class Tweens {
public:
    // target may be null: the tween then lives until it ends or is cancelled.
    Tween& value(Object* target, float from, float to, float duration);
    Tween& color(Object* target, Color from, Color to, float duration);
    void cancel(uint64_t id);
    void cancelAll(Object* target);
    bool isTweening(Object* target) const;
    bool isRunning(uint64_t id) const;
    size_t count() const;
    // Advances scaled tweens by scaledDt and real-time ones by realDt.
    void advance(float scaledDt, float realDt);
    void clear() { tweens_.clear(); }

private:
    Tween& add(Object* target, float duration);
    std::vector<std::unique_ptr<Tween>> tweens_;
    uint64_t nextId_ = 0;
};

}  // namespace qf
