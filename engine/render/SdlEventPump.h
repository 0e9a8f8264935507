#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/Input.h"

namespace qf {

// Turns SDL events into the engine's input: keys, the mouse as pointer 0, touch
// fingers as pointers 1 and up, gamepads through SDL's game controller mapping.
// Positions are converted to the drawing size with the origin at the bottom left.
class SdlEventPump {
public:
    struct Handlers {
        std::function<void()> quit;
        std::function<void()> focusLost;       // also on minimise
        std::function<void()> toggleFullScreen;  // F11
        std::function<void()> resized;
    };

    ~SdlEventPump();

    // Drains the queue. windowW/H is the window in SDL's coordinates, drawW/H the
    // drawing size pointers are reported in.
    void pump(Input& input, int windowW, int windowH, int drawW, int drawH, const Handlers& h);
    // Feeds one event (also used by tests with synthetic events).
    void handle(const SDL_Event& e, Input& input, int windowW, int windowH, int drawW, int drawH, const Handlers& h);

    static Key keyFor(SDL_Scancode code);
    // The key of an SDL key name ("Escape", "Return", "Left Shift", "A"; any case);
    // Key::None for a name SDL does not know or the game does not read.
    static Key keyNamed(const std::string& name);
    // SDL's name of a key, for showing it ("Left Shift").
    static std::string nameOf(Key key);
    void rumble(float strength, int milliseconds);

private:
    int fingerPointer(SDL_FingerID finger, bool create);
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace qf
