/*
 * Turns pointer events into press, release and click events. A click needs pointerUp before
 * pointerClick, because the last holder's release arms clickPointer_. Disabling the button ends a
 * hold early through release().
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

namespace qf {

void Button::setInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) release();
    updateTint();
}

void Button::click() {
    if (interactable_ && isActiveAndEnabled()) onClick.invoke();
}

void Button::pointerDown(const PointerEvent& e) {
    if (!interactable_) return;
    holders_.insert(e.pointerId);
    clickPointer_ = -1;
    if (pressed_) return;
    pressed_ = true;
    updateTint();
    onPress.invoke();
}

void Button::pointerUp(const PointerEvent& e) {
    if (!holders_.erase(e.pointerId) || !holders_.empty()) return;
    release();
    // Set after release(), which resets it to -1; in the other order the click that follows would
    // be dropped.
    clickPointer_ = e.pointerId;
}

void Button::pointerClick(const PointerEvent& e) {
    if (clickPointer_ != e.pointerId) return;
    clickPointer_ = -1;
    click();
}

void Button::onEnable() { updateTint(); }

void Button::onDisable() { release(); }

void Button::release() {
    // The hold is cleared before onRelease fires, so a handler that calls back in finds it already
    // over.
    holders_.clear();
    clickPointer_ = -1;
    if (!pressed_) return;
    pressed_ = false;
    updateTint();
    onRelease.invoke();
}

void Button::updateTint() {
    Graphic* g = targetGraphic.get();
    if (!g) g = object().component<Graphic>();
    if (!g) return;
    g->tint = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
}

}  // namespace qf
