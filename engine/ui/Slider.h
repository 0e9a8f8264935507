#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace qf {

// A value between minValue and maxValue, set by code or by pressing and dragging
// along the slider from left to right. Every write is clamped (and rounded with
// wholeNumbers); onValueChanged fires when the stored value actually changes.
// fillRect (stretched from the left up to the value) and handleRect (placed at
// the value) show it; the pointer maps across the fill area, fillRect's parent,
// or the slider's own rect when there is none.
class Slider : public Component, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    EventList<float> onValueChanged;
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    bool acceptsPress() const override { return true; }
    bool acceptsDrag() const override { return true; }
    void pointerDown(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;

    void onEnable() override { updateVisuals(); }

private:
    float clampValue(float v) const;
    void updateVisuals();
    void setFromPointer(Vec2 p);
    float value_ = 0;
};

}  // namespace qf
