#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace qf {

enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Escape, Return, Tab, Backspace,
    PageUp, PageDown, LeftShift, RightShift, LeftControl, RightControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

struct Pointer {
    int id = 0;               // the mouse is pointer 0; touch screens give real fingers
    Vec2 position{0.0f};      // pixels, origin at the bottom left
    Vec2 deltaPosition{0.0f}; // movement since the last frame
    PointerPhase phase = PointerPhase::Began;
};

// Gamepad controls the axes and buttons read.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class PadButton {
    South, East, West, North, LeftShoulder, RightShoulder, Start, Back,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};

// Keyboard, gamepad and pointer state for one frame. Platform backends and tests
// feed it through the inject calls; the engine calls update() at the start of
// each frame, which turns what was injected since into this frame's state.
class Input {
public:
    Input();

    // Reads.
    bool key(Key k) const { return held_[size_t(k)]; }
    bool keyDown(Key k) const { return down_[size_t(k)]; }
    bool keyUp(Key k) const { return up_[size_t(k)]; }
    // Smoothed named axis in [-1, 1] ("Horizontal", "Vertical"); 0 for unknown names.
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    bool padButton(PadButton b) const { return padHeld_[size_t(b)]; }
    bool padButtonDown(PadButton b) const { return padDown_[size_t(b)]; }
    // A stick or trigger as the pad reports it, -1 .. 1, without a dead zone.
    float padAxis(PadAxis a) const { return pad_[size_t(a)]; }
    const std::vector<Pointer>& pointers() const { return pointers_; }
    int pointerCount() const { return int(pointers_.size()); }
    Vec2 mousePosition() const { return mousePosition_; }
    // Mouse wheel notches turned since the last frame (y up is away from the player).
    Vec2 scrollDelta() const { return scroll_; }
    bool anyKey() const;

    // Injection (platform events and tests).
    void setKey(Key k, bool pressed);
    void setPadAxis(PadAxis a, float value);
    void setPadButton(PadButton b, bool pressed);
    void pointerDown(int id, Vec2 position);
    void pointerMove(int id, Vec2 position);
    void pointerUp(int id, Vec2 position);
    // Ends every pointer in the Canceled phase: a press that never completes,
    // so the UI releases what it holds and fires no click.
    void cancelPointers();
    void setMousePosition(Vec2 p) { mousePosition_ = p; }
    void addScroll(Vec2 notches) { pendingScroll_ += notches; }
    // Releases every key and button and cancels every pointer (focus loss).
    void releaseAll();

    // Takes this frame's press of a key (or pad button) away, with the presses of the
    // named buttons it drives: the interface uses it so the game does not act on it too.
    void consumeKey(Key k);
    // Rebinding: the first key of each end of a named axis, or of a named button
    // (the second keys, such as the arrows, stay).
    void setAxisKeys(std::string_view axis, Key negative, Key positive);
    void setButtonKey(std::string_view button, Key key);
    void consumePadButton(PadButton b);

    // Start of frame: pending events become this frame's state; axes smooth over dt.
    void update(float unscaledDt);

private:
    struct AxisDef {
        std::string name;
        Key negative, positive, altNegative, altPositive;
        PadAxis pad;
        float padSign;
        float value = 0;
        float raw = 0;
    };
    struct ButtonDef {
        std::string name;
        Key key, alt;
        PadButton pad;
        bool held = false, down = false, up = false;
    };
    struct PendingPointer {
        bool down = false, up = false, moved = false, canceled = false;
        bool downAfterCancel = false;
        Vec2 position{0.0f};
    };

    static constexpr size_t kKeys = size_t(Key::Count);
    std::array<bool, kKeys> target_{};   // state as injected
    std::array<bool, kKeys> pressedSinceUpdate_{};
    std::array<bool, kKeys> releasedSinceUpdate_{};
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<float, size_t(PadAxis::Count)> pad_{};
    std::array<bool, size_t(PadButton::Count)> padButtons_{};  // as injected
    std::array<bool, size_t(PadButton::Count)> padPressedSinceUpdate_{};
    std::array<bool, size_t(PadButton::Count)> padHeld_{}, padDown_{};
    std::vector<AxisDef> axes_;
    std::vector<ButtonDef> buttons_;
    std::map<int, PendingPointer> pending_;
    std::vector<Pointer> pointers_;
    Vec2 mousePosition_{0.0f};
    Vec2 scroll_{0.0f}, pendingScroll_{0.0f};
};

}  // namespace qf
