#pragma once
#include <set>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace qf {

// A clickable widget over the graphic of its object (or a child). onClick fires
// on a completed click; onPress and onRelease bracket a hold, for pedals and
// other buttons that act while held.
// A button that is not interactable still takes the press (its graphic stops
// the pointer like any raycast target) but fires nothing and shows the
// disabled tint. A held button that is disabled or loses interactable releases,
// and the pointers holding it then click nothing.
// Several pointers may hold one button: it is pressed while any of them holds
// it, releases when the last one lets go, and clicks at most once per hold,
// when that last release is a click.
class Button : public Component, public PointerHandler {
public:
    // What the keys do with it: Enter presses a panel's Default button, Escape its
    // Cancel button (see UiNavigator).
    enum class Role { Plain, Default, Cancel };
    Role role = Role::Plain;
    // False keeps the focus ring off it (controls that act while held in a ride).
    bool navigable = true;

    EventList<> onClick;
    EventList<> onPress;
    EventList<> onRelease;

    // The graphic that shows the state; the first one on this object when empty.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool pressed() const { return pressed_; }
    // The click as code or scene wiring triggers it: only when interactable.
    void click();

    bool acceptsPress() const override { return true; }
    void pointerDown(const PointerEvent&) override;
    void pointerUp(const PointerEvent&) override;
    void pointerClick(const PointerEvent&) override;

    void onEnable() override;
    void onDisable() override;

private:
    void release();
    void updateTint();
    bool interactable_ = true;
    bool pressed_ = false;
    std::set<int> holders_;   // pointer ids holding the button
    int clickPointer_ = -1;   // the pointer whose release ended the last hold

};

}  // namespace qf
