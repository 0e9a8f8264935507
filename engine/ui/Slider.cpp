/*
 * Keeps a value within its bounds and mirrors it in the anchors of the fill and handle rects.
 * Pointer input becomes a fraction of the track's width and goes through setNormalizedValue to
 * setValue, which clamps, redraws and then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace qf {

float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!(v == v)) v = lo;  // NaN
    if (wholeNumbers) {
        // Round first, then keep to the whole numbers inside the bounds (0.5..1.5 holds only 1).
        float wlo = std::ceil(lo), whi = std::floor(hi);
        // When the bounds hold no whole number, as in 0.2..0.8, wlo exceeds whi and the plain
        // clamp below applies.
        if (wlo <= whi) return math::clamp(std::round(v), wlo, whi);
    }
    return math::clamp(v, lo, hi);
}

void Slider::setValue(float v) {
    float c = clampValue(v);
    // Comparing after clamping means a drag that stays within one whole step, or past an end,
    // notifies nobody.
    if (c == value_) return;
    value_ = c;
    updateVisuals();
    onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return math::inverseLerp(minValue, maxValue, value_);
}

// Reversed bounds work as well: from 10 to 0, a fraction of 0.25 gives 7.5.
void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * math::clamp01(t)); }

void Slider::updateVisuals() {
    float t = normalizedValue();
    if (UiRect* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = t;
    }
    if (UiRect* h = handleRect.get()) {
        h->anchorMin.x = t;
        h->anchorMax.x = t;
    }
}

void Slider::setFromPointer(Vec2 p) {
    if (!interactable) return;
    const SceneObject* area = &object();
    // The fill's anchors are fractions of its parent, so measuring the pointer against that parent
    // puts the fill's edge under the pointer.
    if (UiRect* f = fillRect.get())
        if (f->object().parent()) area = f->object().parent();
    Rectangle r = UiRect::frameOf(*area).rect;
    if (r.width <= 0) return;
    setNormalizedValue((p.x - r.x) / r.width);
}

void Slider::pointerDown(const PointerEvent& e) { setFromPointer(e.position); }

void Slider::drag(const PointerEvent& e) { setFromPointer(e.position); }

}  // namespace qf
