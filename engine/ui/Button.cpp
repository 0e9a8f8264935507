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

void Button::pointerDown(const PointerEvent&) {
    if (!interactable_ || pressed_) return;
    pressed_ = true;
    updateTint();
    onPress.invoke();
}

void Button::pointerUp(const PointerEvent&) { release(); }

void Button::pointerClick(const PointerEvent&) { click(); }

void Button::onEnable() { updateTint(); }

void Button::onDisable() { release(); }

void Button::release() {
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
