/*
 * Turns queued SDL events into calls on an Input object and on the caller's optional callbacks;
 * event types without a case are dropped. pump empties the queue and passes each event to handle,
 * which looks keys up in keyFor and converts positions to drawing coordinates. Two maps carry
 * state from one event to the next: fingers_ gives a touching finger a small pointer number until
 * it lifts, and pads_ holds the open controllers, which rumble and the destructor also walk.
 * keyNamed and nameOf rest on keyFor as well, so a key added there reaches them too.
 */
#include "engine/render/SdlEventPump.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qf {

// pads_ owns its handles, so the pump has to be destroyed before SDL's controller subsystem shuts
// down.
SdlEventPump::~SdlEventPump() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

Key SdlEventPump::keyFor(SDL_Scancode c) {
    // The offsets here and below need Key to list its letters, digits 1 to 9 and F keys in SDL's
    // order without gaps: SDL_SCANCODE_C is A + 2 and becomes Key::A + 2.
    if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z) return Key(int(Key::A) + (c - SDL_SCANCODE_A));
    if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (c - SDL_SCANCODE_1));
    if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (c - SDL_SCANCODE_F1));
    switch (c) {
        // SDL numbers 0 after 9, outside the digit range above.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        default: return Key::None;
    }
}

Key SdlEventPump::keyNamed(const std::string& name) {
    if (name.empty()) return Key::None;
    return keyFor(SDL_GetScancodeFromName(name.c_str()));
}

std::string SdlEventPump::nameOf(Key key) {
    // Runs keyFor backwards in rising scancode order and takes the first match, so Key::Return is
    // named after the main key, not the keypad's.
    for (int c = SDL_SCANCODE_UNKNOWN + 1; c < SDL_NUM_SCANCODES; ++c)
        if (keyFor(SDL_Scancode(c)) == key) return SDL_GetScancodeName(SDL_Scancode(c));
    return "";
}

int SdlEventPump::fingerPointer(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    std::set<int> used;
    for (auto& [f, id] : fingers_) used.insert(id);
    // The lowest free number, from 1 because 0 is the mouse: with 1, 2 and 3 down, lifting 2 lets
    // the next finger take 2.
    int id = 1;
    while (used.count(id)) ++id;
    fingers_[finger] = id;
    return id;
}

void SdlEventPump::rumble(float strength, int ms) {
    // Clamped before the cast, since a float outside Uint16's range has no defined result; 0.5
    // gives 32767.
    auto v = Uint16(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    // A negative time would wrap to a huge Uint32, so it counts as 0.
    for (auto& [id, pad] : pads_) SDL_GameControllerRumble(pad, v, v, Uint32(std::max(0, ms)));
}

void SdlEventPump::pump(Input& input, int ww, int wh, int dw, int dh, const Handlers& h) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input, ww, wh, dw, dh, h);
}

void SdlEventPump::handle(const SDL_Event& e, Input& input, int ww, int wh, int dw, int dh, const Handlers& h) {
    auto mouse = [&](int x, int y) {
        // Without a window size the scale falls back to 1 instead of dividing by zero.
        float sx = ww > 0 ? float(dw) / float(ww) : 1.0f, sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
        // Takes the pixel's centre and flips y: in an 800 by 600 window drawn at 1600 by 1200, (0,
        // 0) becomes (1, 1199).
        return Vec2((float(x) + 0.5f) * sx, float(dh) - (float(y) + 0.5f) * sy);
    };
    // SDL reports touches as shares of the window from 0 to 1, so no window size is needed.
    auto finger = [&](float nx, float ny) { return Vec2(nx * float(dw), (1 - ny) * float(dh)); };

    switch (e.type) {
        case SDL_QUIT:
            if (h.quit) h.quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    // Closing the last window also makes SDL send SDL_QUIT, so quit can run twice.
                    if (h.quit) h.quit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Releases may go unseen once focus is gone. fingers_ stays as it is, so a
                    // finger still down keeps its number.
                    input.releaseAll();
                    if (h.focusLost) h.focusLost();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    if (h.resized) h.resized();
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, or holding F11 would keep toggling full screen.
            if (e.key.repeat) break;
            Key k = keyFor(e.key.keysym.scancode);
            bool down = e.type == SDL_KEYDOWN;
            input.setKey(k, down);
            if (down && k == Key::F11 && h.toggleFullScreen) h.toggleFullScreen();
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports negated values; this restores the usual sign.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.addScroll(Vec2(float(e.wheel.x), float(e.wheel.y)) * flip);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; without this test one touch would arrive
            // both as pointer 0 and as a finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.pointerDown(0, mouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.pointerUp(0, mouse(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.pointerMove(0, mouse(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            input.pointerDown(fingerPointer(e.tfinger.fingerId, true), finger(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION: {
            // A finger whose press was never seen gives -1 and is ignored.
            int id = fingerPointer(e.tfinger.fingerId, false);
            if (id > 0) input.pointerMove(id, finger(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int id = fingerPointer(e.tfinger.fingerId, false);
            if (id > 0) input.pointerUp(id, finger(e.tfinger.x, e.tfinger.y));
            // Erased only after the lookup above; this frees the number for the next finger.
            fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // On arrival `which` is a device index, on removal an instance id, so the map is keyed
            // by the instance id.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // Input is not told which pad a press came from, so this pad's buttons cannot be
                // let go alone.
                input.releaseAll();
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The range is lopsided: -32768 / 32767 falls just below -1 and is clamped.
            float v = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                // Sticks report down as positive; the engine's axes point up.
                case SDL_CONTROLLER_AXIS_LEFTX: input.setPadAxis(PadAxis::LeftX, v); break;
                case SDL_CONTROLLER_AXIS_LEFTY: input.setPadAxis(PadAxis::LeftY, -v); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: input.setPadAxis(PadAxis::RightX, v); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: input.setPadAxis(PadAxis::RightY, -v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.setPadAxis(PadAxis::TriggerLeft, std::max(0.0f, v)); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.setPadAxis(PadAxis::TriggerRight, std::max(0.0f, v)); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: input.setPadButton(PadButton::South, down); break;
                case SDL_CONTROLLER_BUTTON_B: input.setPadButton(PadButton::East, down); break;
                case SDL_CONTROLLER_BUTTON_X: input.setPadButton(PadButton::West, down); break;
                case SDL_CONTROLLER_BUTTON_Y: input.setPadButton(PadButton::North, down); break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: input.setPadButton(PadButton::LeftShoulder, down); break;
                case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: input.setPadButton(PadButton::RightShoulder, down); break;
                case SDL_CONTROLLER_BUTTON_START: input.setPadButton(PadButton::Start, down); break;
                case SDL_CONTROLLER_BUTTON_BACK: input.setPadButton(PadButton::Back, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: input.setPadButton(PadButton::DPadUp, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input.setPadButton(PadButton::DPadDown, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input.setPadButton(PadButton::DPadLeft, down); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input.setPadButton(PadButton::DPadRight, down); break;
                default: break;
            }
            break;
        }
        default: break;
    }
}

}  // namespace qf
