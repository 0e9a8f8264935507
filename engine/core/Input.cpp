/*
 * Collects input events between frames and settles them into per-frame state. The inject calls
 * record key targets, press and release flags and a pending entry for each pointer id; update()
 * then spends them in a fixed order. Keys and pad buttons come first, because the named axes and
 * buttons are worked out from their fresh state, and pointers follow. The consume calls belong
 * after update(), since they strike presses out of its results. A pointer change that cannot fit
 * in one frame is injected again by update() for the following one.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qf {
namespace {
// Axis response of keys: how fast the value moves towards the pressed direction
// and falls back when released, per second.
constexpr float kSensitivity = 3.0f;
constexpr float kGravity = 3.0f;
// Smaller stick values count as centred, which leaves the axis to the keys; 0.18 reads as 0, while
// 0.2 passes through unscaled.
constexpr float kPadDeadZone = 0.19f;
}  // namespace

Input::Input() {
    axes_.push_back({"Horizontal", Key::A, Key::D, Key::Left, Key::Right, PadAxis::LeftX, 1.0f});
    axes_.push_back({"Vertical", Key::S, Key::W, Key::Down, Key::Up, PadAxis::LeftY, 1.0f});
    buttons_.push_back({"Jump", Key::Space, Key::None, PadButton::South});
    buttons_.push_back({"Pause", Key::Escape, Key::None, PadButton::Start});
    // Keys without a pad button (PadButton::Count), as a riding game's defaults.
    buttons_.push_back({"Throttle", Key::W, Key::Up, PadButton::Count});
    // S and Down also drive the Vertical axis; consumeKey takes the press from this button but
    // leaves that axis moving.
    buttons_.push_back({"Brake", Key::S, Key::Down, PadButton::Count});
    buttons_.push_back({"Nitro", Key::LeftShift, Key::RightShift, PadButton::Count});
    buttons_.push_back({"Camera", Key::C, Key::None, PadButton::Count});
    buttons_.push_back({"Reset", Key::R, Key::None, PadButton::Count});
    buttons_.push_back({"Defuse", Key::E, Key::None, PadButton::Count});
}

float Input::axis(std::string_view name) const {
    for (auto& a : axes_)
        if (a.name == name) return a.value;
    return 0;
}

float Input::axisRaw(std::string_view name) const {
    for (auto& a : axes_)
        if (a.name == name) return a.raw;
    return 0;
}

bool Input::button(std::string_view name) const {
    for (auto& b : buttons_)
        if (b.name == name) return b.held;
    return false;
}

bool Input::buttonDown(std::string_view name) const {
    for (auto& b : buttons_)
        if (b.name == name) return b.down;
    return false;
}

bool Input::buttonUp(std::string_view name) const {
    for (auto& b : buttons_)
        if (b.name == name) return b.up;
    return false;
}

// Looks at held keys alone: pad buttons and pointers do not count, nor does a key tapped and
// released between two updates.
bool Input::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; });
}

void Input::setKey(Key k, bool pressed) {
    size_t i = size_t(k);
    // Key::None is refused so its slot stays false, which lets an unbound key read as released. An
    // unchanged state is dropped too, so key repeat from the platform cannot set a second press.
    if (k == Key::None || i >= kKeys || target_[i] == pressed) return;
    target_[i] = pressed;
    (pressed ? pressedSinceUpdate_ : releasedSinceUpdate_)[i] = true;
}

void Input::setPadAxis(PadAxis a, float value) {
    // A NaN would stick in the axis for good; a broken reading counts as a centred stick.
    assert(std::isfinite(value) && "non-finite pad axis");
    pad_[size_t(a)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::setPadButton(PadButton b, bool pressed) {
    // Only the change from released to pressed is noted, so a backend may report a held button
    // every frame.
    if (pressed && !padButtons_[size_t(b)]) padPressedSinceUpdate_[size_t(b)] = true;
    padButtons_[size_t(b)] = pressed;
}

void Input::setAxisKeys(std::string_view axis, Key negative, Key positive) {
    for (auto& a : axes_)
        if (a.name == axis) a.negative = negative, a.positive = positive;
}

void Input::setButtonKey(std::string_view button, Key key) {
    for (auto& b : buttons_)
        if (b.name == button) b.key = key;
}

void Input::consumeKey(Key k) {
    if (k == Key::None || size_t(k) >= kKeys) return;
    // Only the press is taken: key() and button() still report it as held, and the next update()
    // does not raise it again while it stays down.
    down_[size_t(k)] = false;
    for (auto& b : buttons_)
        if (b.key == k || b.alt == k) b.down = false;
}

void Input::consumePadButton(PadButton p) {
    // Buttons without a pad control carry Count, so letting it through would clear their presses
    // and index past the end of padDown_.
    if (p == PadButton::Count) return;
    padDown_[size_t(p)] = false;
    for (auto& b : buttons_)
        if (b.pad == p) b.down = false;
}

void Input::pointerDown(int id, Vec2 position) {
    auto& p = pending_[id];
    if (p.canceled) p.downAfterCancel = true;  // a new press once the cancel is through
    p.down = true;
    p.position = position;
    if (id == 0) mousePosition_ = position;
}

void Input::pointerMove(int id, Vec2 position) {
    if (id == 0) mousePosition_ = position;
    auto it = pending_.find(id);
    bool tracked = it != pending_.end() ||
                   std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) {
                       return p.id == id && p.phase != PointerPhase::Ended;
                   });
    if (!tracked) return;  // hover without a press is not a pointer
    auto& p = pending_[id];
    p.moved = true;
    p.position = position;
}

void Input::pointerUp(int id, Vec2 position) {
    auto& p = pending_[id];
    p.up = true;
    p.position = position;
    if (id == 0) mousePosition_ = position;
}

void Input::cancelPointers() {
    // Presses not yet seen by a frame are forgotten; live pointers end as canceled.
    for (auto it = pending_.begin(); it != pending_.end();) {
        bool live = std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == it->first; });
        if (live) {
            it->second.canceled = true;
            it->second.downAfterCancel = false;
            ++it;
        } else {
            it = pending_.erase(it);
        }
    }
    for (auto& p : pointers_) {
        if (p.phase == PointerPhase::Ended || p.phase == PointerPhase::Canceled) continue;
        auto& ev = pending_[p.id];
        // An entry just created by the lookup has the origin as its position, so it takes the
        // pointer's last one; entries already marked keep the position of their latest event.
        if (!ev.canceled) ev.position = p.position;
        ev.canceled = true;
    }
}

void Input::releaseAll() {
    // Going through setKey records the releases, so keyUp reports them after the next update().
    // Pad state is cleared directly, and a pad tap not yet seen is dropped.
    for (size_t i = 0; i < kKeys; ++i) setKey(Key(i), false);
    pad_.fill(0);
    padButtons_.fill(false);
    padPressedSinceUpdate_.fill(false);
    pendingScroll_ = Vec2(0.0f);
    cancelPointers();
}

void Input::update(float dt) {
    for (size_t i = 0; i < kKeys; ++i) {
        bool was = held_[i];
        // A press and release between two frames still counts as a press this frame.
        down_[i] = pressedSinceUpdate_[i] && !was;
        up_[i] = releasedSinceUpdate_[i] && (was || pressedSinceUpdate_[i]);
        held_[i] = target_[i];
        pressedSinceUpdate_[i] = releasedSinceUpdate_[i] = false;
    }

    scroll_ = pendingScroll_;
    pendingScroll_ = Vec2(0.0f);
    for (size_t i = 0; i < padButtons_.size(); ++i) {
        // A tap between two frames still counts as a press this frame.
        padDown_[i] = padPressedSinceUpdate_[i] && !padHeld_[i];
        padHeld_[i] = padButtons_[i];
        padPressedSinceUpdate_[i] = false;
    }

    for (auto& a : axes_) {
        float keys = 0;
        if (key(a.positive) || key(a.altPositive)) keys += 1;
        if (key(a.negative) || key(a.altNegative)) keys -= 1;
        float padValue = pad_[size_t(a.pad)] * a.padSign;
        if (std::fabs(padValue) < kPadDeadZone) padValue = 0;
        if (padValue != 0) {
            a.raw = padValue;
            a.value = padValue;  // sticks are already analogue
            continue;
        }
        // A stick let go leaves its last value in a.value, so the axis eases to rest from there
        // instead of dropping at once.
        a.raw = keys;
        if (keys != 0) {
            // Reversing snaps through zero first.
            if (a.value * keys < 0) a.value = 0;
            // At 60 frames a second a step is 3 / 60 = 0.05, so a pressed key takes about 20
            // frames to reach 1.
            a.value = std::clamp(a.value + keys * kSensitivity * dt, -1.0f, 1.0f);
        } else {
            float step = kGravity * dt;
            // Landing on zero within a step keeps the axis from swinging around it: with a step of
            // 0.05, 0.5 becomes 0.45 and 0.04 becomes 0.
            a.value = std::fabs(a.value) <= step ? 0.0f : a.value - std::copysign(step, a.value);
        }
    }

    for (auto& b : buttons_) {
        bool held = key(b.key) || key(b.alt) || (b.pad != PadButton::Count && padButtons_[size_t(b.pad)]);
        b.down = held && !b.held;
        b.up = !held && b.held;
        // A tap of the first key between updates leaves held false, so the test above misses it;
        // keyDown still knows.
        if (keyDown(b.key) && !b.held) b.down = true;
        b.held = held;
    }

    // Pointers: drop the ones that ended last frame, then apply what arrived.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& p) {
                                       return p.phase == PointerPhase::Ended ||
                                              p.phase == PointerPhase::Canceled;
                                   }),
                    pointers_.end());
    for (auto& p : pointers_) {
        p.deltaPosition = Vec2(0.0f);
        p.phase = PointerPhase::Stationary;
    }
    std::vector<std::pair<int, Vec2>> tapsToEnd, pressesAfterCancel;
    for (auto& [id, ev] : pending_) {
        // Captured by value: clang 14 (the fuzz build) cannot capture a structured binding.
        auto it = std::find_if(pointers_.begin(), pointers_.end(), [pid = id](const Pointer& p) { return p.id == pid; });
        if (ev.canceled) {
            if (it != pointers_.end()) {
                it->deltaPosition = Vec2(0.0f);
                it->phase = PointerPhase::Canceled;
            }
            // The canceled pointer needs this frame to be seen, so a press that followed waits for
            // the next one, when its id is free again.
            if (ev.downAfterCancel) pressesAfterCancel.push_back({id, ev.position});
            continue;
        }
        if (ev.down && it == pointers_.end()) {
            pointers_.push_back({id, ev.position, Vec2(0.0f), PointerPhase::Began});
            it = pointers_.end() - 1;
            if (ev.up) tapsToEnd.push_back({id, ev.position});  // a tap within one frame ends next frame
            continue;
        }
        // An up or move with no pointer behind it, such as a release after a cancel, is ignored.
        if (it == pointers_.end()) continue;
        it->deltaPosition = ev.position - it->position;
        it->position = ev.position;
        if (ev.up) it->phase = PointerPhase::Ended;
        else if (ev.moved) it->phase = PointerPhase::Moved;
    }
    // The replayed events belong to the next frame, so the old entries must be gone before they
    // are added.
    pending_.clear();
    for (auto& [id, pos] : tapsToEnd) pointerUp(id, pos);
    for (auto& [id, pos] : pressesAfterCancel) pointerDown(id, pos);
    std::sort(pointers_.begin(), pointers_.end(), [](const Pointer& a, const Pointer& b) { return a.id < b.id; });
}

}  // namespace qf
