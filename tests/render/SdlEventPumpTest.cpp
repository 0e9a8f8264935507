// SDL events as the window renderer hands them to the engine's input.
#include <gtest/gtest.h>

#include "engine/render/SdlEventPump.h"

namespace qf {
namespace {

// Feeds hand-made SDL events to the pump, so no window is needed. Events go in through send(), and
// input.update() then turns them into the state of a frame, which is what the tests read. The
// handlers capture this, so a Pump must not be copied or moved.
struct Pump {
    SdlEventPump pump;
    Input input;
    SdlEventPump::Handlers handlers;
    int quits = 0, focusLosses = 0, toggles = 0;
    Pump() {
        handlers.quit = [this] { ++quits; };
        handlers.focusLost = [this] { ++focusLosses; };
        handlers.toggleFullScreen = [this] { ++toggles; };
    }
    // A 200 x 100 window drawn at 400 x 200 pixels.
    void send(const SDL_Event& e) { pump.handle(e, input, 200, 100, 400, 200, handlers); }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union and the motion and button structs are laid out differently, so only
        // the struct that belongs to the type may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which, e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = which, e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        send(e);
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1 and counted from the top
    // left, not as pixels.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        send(e);
    }
    void key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        send(e);
    }
    // Null when no pointer has this id, which the tests use to show that a pointer is gone or
    // never appeared.
    const Pointer* pointer(int id) const {
        for (const Pointer& p : input.pointers())
            if (p.id == id) return &p;
        return nullptr;
    }
};

TEST(SdlEventPump, MouseIsPointerZeroInDrawingPixelsFromTheBottomLeft) {
    Pump p;
    p.mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    p.input.update(0.016f);
    const Pointer* m = p.pointer(0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->phase, PointerPhase::Began);
    // The middle of the window pixel is scaled by 2: (10 + 0.5) * 2 = 21. Height is flipped as
    // well: 200 - (20 + 0.5) * 2 = 159.
    EXPECT_FLOAT_EQ(m->position.x, 21);
    EXPECT_FLOAT_EQ(m->position.y, 159);
    p.mouse(SDL_MOUSEMOTION, 60, 20);
    p.input.update(0.016f);
    EXPECT_FLOAT_EQ(p.pointer(0)->position.x, 121);
    EXPECT_EQ(p.pointer(0)->phase, PointerPhase::Moved);
    p.mouse(SDL_MOUSEBUTTONUP, 60, 20);
    p.input.update(0.016f);
    EXPECT_EQ(p.pointer(0)->phase, PointerPhase::Ended);
}

TEST(SdlEventPump, FingersArePointersFromOneAndTheirMouseEchoesAreIgnored) {
    Pump p;
    p.finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    // SDL also reports a touch as a mouse press, marked by this id. Taken at face value it would
    // add pointer 0 for the same finger.
    p.mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);
    p.finger(SDL_FINGERDOWN, 91, 0.75f, 0.0f);
    p.input.update(0.016f);
    EXPECT_FALSE(p.pointer(0));
    ASSERT_TRUE(p.pointer(1) && p.pointer(2));
    // Fractions scale straight to drawing pixels, with height flipped: 0.25 * 400 = 100 and (1 -
    // 0.5) * 200 = 100. The second finger, at the top edge, gets the full height of 200.
    EXPECT_EQ(p.pointer(1)->position, Vec2(100, 100));
    EXPECT_EQ(p.pointer(2)->position, Vec2(300, 200));
    p.finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    // The first update still reports the lifted finger as ended; after the second its number 1 is
    // free. The other finger keeps number 2 throughout.
    p.input.update(0.016f);
    p.input.update(0.016f);
    // A new finger takes the lowest free number again.
    p.finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f);
    p.input.update(0.016f);
    ASSERT_TRUE(p.pointer(1));
    EXPECT_EQ(p.pointer(1)->phase, PointerPhase::Began);
    EXPECT_EQ(p.pointer(1)->position, Vec2(200, 100));
}

TEST(SdlEventPump, KeysMapToTheEngineKeysAndF11TogglesFullScreen) {
    const std::pair<SDL_Scancode, Key> table[] = {
        {SDL_SCANCODE_A, Key::A},         {SDL_SCANCODE_C, Key::C},          {SDL_SCANCODE_G, Key::G},
        {SDL_SCANCODE_Z, Key::Z},         {SDL_SCANCODE_0, Key::Num0},       {SDL_SCANCODE_9, Key::Num9},
        {SDL_SCANCODE_PAGEUP, Key::PageUp}, {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_F11, Key::F11},     {SDL_SCANCODE_UP, Key::Up},        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_CAPSLOCK, Key::None},
    };
    for (auto [code, key] : table) EXPECT_EQ(SdlEventPump::keyFor(code), key) << SDL_GetScancodeName(code);

    Pump p;
    p.key(SDL_SCANCODE_W, true);
    p.input.update(0.016f);
    EXPECT_TRUE(p.input.keyDown(Key::W));
    p.key(SDL_SCANCODE_W, true, true);  // auto-repeat is not a new press
    p.input.update(0.016f);
    EXPECT_FALSE(p.input.keyDown(Key::W));
    EXPECT_TRUE(p.input.key(Key::W));
    p.key(SDL_SCANCODE_F11, true);
    // A held F11 repeats as well, and without the repeat check the window would flip back and
    // forth.
    p.key(SDL_SCANCODE_F11, true, true);
    EXPECT_EQ(p.toggles, 1);
}

TEST(SdlEventPump, GamepadSticksPointUpAndTriggersStayPositive) {
    Pump p;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick axis is negative when pushed forward, so the pump turns the sign round. The
    // lowest value has to give exactly 1, although the positive side ends at 32767.
    e.caxis.value = -32768;  // stick pushed forward
    p.send(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = 16384;
    p.send(e);
    p.input.update(0.016f);
    EXPECT_FLOAT_EQ(p.input.axisRaw("Vertical"), 1);
    EXPECT_NEAR(p.input.axisRaw("Horizontal"), 0.5f, 1e-3f);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    p.send(b);
    p.input.update(0.016f);
    EXPECT_TRUE(p.input.button("Jump"));
}

TEST(SdlEventPump, ClosingQuitsAndLosingFocusReleasesEverything) {
    Pump p;
    p.key(SDL_SCANCODE_D, true);
    p.mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    p.input.update(0.016f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The releases of D and the mouse button may go to another window, so without this both would
    // stay held.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    p.send(e);
    p.input.update(0.016f);
    EXPECT_EQ(p.focusLosses, 1);
    EXPECT_FALSE(p.input.key(Key::D));
    ASSERT_TRUE(p.pointer(0));
    EXPECT_EQ(p.pointer(0)->phase, PointerPhase::Canceled) << "a cancel, not a release that could click";
    p.mouse(SDL_MOUSEBUTTONUP, 10, 10);  // the button-up that follows once focus is back
    p.input.update(0.016f);
    // A release with no press before it must not bring pointer 0 back.
    EXPECT_FALSE(p.pointer(0));
    // Minimising counts as losing focus too, hence the second call.
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    p.send(e);
    EXPECT_EQ(p.focusLosses, 2);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    p.send(e);
    SDL_Event q{};
    q.type = SDL_QUIT;
    p.send(q);
    // Closing the window and SDL_QUIT each call the handler, and SDL sends both when the last
    // window closes, so quitting has to bear being asked twice.
    EXPECT_EQ(p.quits, 2);
}

}  // namespace
}  // namespace qf
