#pragma once
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/Rectangle.h"

namespace qf {

class Button;
class ScrollView;
class UiPainter;
class UiSystem;

// Keys and gamepad through the interface. The buttons it works on are those of
// the topmost panel: active, interactable, navigable buttons whose middle (or,
// scrolled out of sight, their list's middle) a pointer press would reach, so a
// dialog over a panel hides the panel's buttons.
//  - Arrows, the d-pad and the left stick move a focus ring to the nearest
//    button that way; Tab and Shift+Tab step through them in screen order (top
//    to bottom, then left to right). The first move lands on the default button,
//    or the first one. A focused button inside a scroll view is scrolled into view.
//  - Enter and the pad's south button press the focused button, or the panel's
//    default one while no ring shows.
//  - Escape and the pad's east button press the panel's cancel button.
// A key the navigator acts on is taken from the frame's input, so the game does
// not act on it again. A mouse press or move hides the ring; the button under the
// mouse is outlined.
class UiNavigator {
public:
    struct Target {
        Button* button;
        Rectangle rect;          // as laid out, not cut by a scroll view
        ScrollView* scroll;      // the scroll view it lies in, if any
    };

    explicit UiNavigator(const UiSystem& ui) : ui_(ui) {}

    // Reads this frame's keys and pad after the pointers are routed.
    void update(Input& input);
    // The ring and the hover outline, over everything else.
    void draw(UiPainter& painter, Vec2 screen) const;

    // The buttons of the topmost panel in screen order.
    std::vector<Target> targets(Vec2 screen) const;
    // The button under the ring while it shows.
    Button* focused() const;
    Button* hovered() const;
    // Moves the ring onto a button (shown); null hides it.
    void focus(Button* b);

private:
    enum class Move { None, Up, Down, Left, Right, Next, Previous };
    Move readMove(const Input& input, float dt);
    void moveFocus(Move m, const std::vector<Target>& all);
    void reveal(const Target& t) const;

    const UiSystem& ui_;
    Ref<Button> focused_;
    Ref<Button> hovered_;
    bool ringShown_ = false;
    Vec2 lastMouse_{-1.0f};
    // The stick repeats a held direction: first after a pause, then faster.
    Move stickHeld_ = Move::None;
    float stickRepeat_ = 0;
};

}  // namespace qf
