/*
 * Builds the riding HUD as a tree of scene objects under one canvas and ties its buttons to a
 * BikeCamera. build() makes the canvas first, then the optional touch layouts, the row of buttons
 * at the top and the gauges, and returns handles to the parts that are changed later. Button calls
 * to the camera are wrapped by on(), which looks the camera up again at each press. The keyboard
 * component makes the same camera calls from key changes instead of button events, so both kinds
 * of input can drive one bike.
 */
#include "content/HudControls.h"

#include <cmath>
#include <initializer_list>

#include "bike/BikeCamera.h"
#include "content/NeedleImage.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace qf::content {
namespace {

// pos is an offset from the anchor point in the parent. With anchor and pivot both {0, 1} and pos
// {16, -16}, as the help text uses, the node's top left corner sits 16 units in from the parent's
// top left corner.
SceneObject& uiNode(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                    Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size, pivot);
    return o;
}

void caption(SceneObject& parent, const std::string& text, int size) {
    SceneObject& o = createObject("Label", &parent);
    // Stretched over the parent, so the text stays centred whatever size the button has.
    o.addComponent<UiRect>().stretch();
    o.addComponent<Text>(text, size, TextAnchor::MiddleCenter).color = Color::white();
}

// Where a button of the right-hand layout sits in the left-hand one.
struct Place {
    Vec2 anchor, pos;
    // Flips across the vertical centre line: {1, 0} with {-100, 135} becomes {0, 0} with {100,
    // 135}. Heights are kept.
    Place mirrored(bool on) const { return on ? Place{{1 - anchor.x, anchor.y}, {-pos.x, pos.y}} : *this; }
};

// A button that calls `down` when pressed and `up` when let go.
SceneObject& holdButton(SceneObject& parent, const std::string& name, const std::string& text, Place at, Vec2 size,
                        Color color, std::function<void()> down, std::function<void()> up) {
    SceneObject& o = uiNode(parent, name, at.anchor, at.pos, size);
    o.addComponent<UiImage>(color);
    caption(o, text, 20);
    Button& b = o.addComponent<Button>();
    // The two handlers work as a pair: the release call is what sets the control back, so a button
    // without it would leave the throttle or brake applied.
    b.onPress.add(std::move(down));
    b.onRelease.add(std::move(up));
    return o;
}

// An empty text makes a button without a label, to which the caller can add its own picture, as
// build() does for the siren.
SceneObject& clickButton(SceneObject& parent, const std::string& name, const std::string& text, Place at, Vec2 size,
                         std::function<void()> fn, const std::function<void()>& click) {
    SceneObject& o = uiNode(parent, name, at.anchor, at.pos, size);
    o.addComponent<UiImage>(Color(0.1f, 0.12f, 0.18f, 0.75f));
    if (!text.empty()) caption(o, text, 18);
    Button& b = o.addComponent<Button>();
    // An empty click is skipped because calling an empty std::function throws. fn has no such
    // test, so callers must pass one that can be called.
    if (click) b.onClick.add(click);
    b.onClick.add(std::move(fn));
    return o;
}

// Draws a white disc with a brighter rim, its shape held in the alpha alone so that the UiImage
// colour can tint it. For size 128 the radius is 64: alpha is 0.55 up to a distance of 57.6 and
// full beyond that, up to the soft edge.
ImagePtr ringImage(int size) {
    auto img = std::make_shared<Image>(size, size, Color::clear());
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Clamping r - d smooths the outline over the last pixel: at d = 63.5 of 64 the factor
            // is 0.5, and outside the circle it is 0.
            float a = math::clamp01(r - d) * (d > r * 0.9f ? 1.0f : 0.55f);
            img->setPixel(x, y, Color(1, 1, 1, a));
        }
    return img;
}

using CameraCall = std::function<void(BikeCamera&)>;

// A call that reaches the rig only while it lives.
std::function<void()> on(Ref<BikeCamera> rig, CameraCall fn) {
    // The Ref is captured by value, since the closure outlives the build() call that made it.
    return [rig, fn = std::move(fn)] {
        if (BikeCamera* c = rig.get()) fn(*c);
    };
}

// One hand's pedals, steering, hand brake and nitro, filling its whole canvas.
SceneObject& layout(SceneObject& canvas, const std::string& name, Ref<BikeCamera> rig, bool left,
                    HudControlsParts& parts) {
    SceneObject& root = createObject(name, &canvas);
    root.addComponent<UiRect>().stretch();
    const Color pedal(0.15f, 0.6f, 0.25f, 0.7f), stop(0.75f, 0.2f, 0.15f, 0.7f), pad(0.2f, 0.3f, 0.5f, 0.6f);
    // Positions below are written for the right-hand layout; this flips them when the left one is
    // built.
    auto at = [left](Vec2 anchor, Vec2 pos) { return Place{anchor, pos}.mirrored(left); };
    holdButton(root, "Throttle", "GAS", at({1, 0}, {-100, 135}), {150, 230}, pedal,
               on(rig, [](BikeCamera& c) { c.BikeAccelForward(1); }), on(rig, [](BikeCamera& c) { c.BikeAccelForward(0); }));
    holdButton(root, "Brake Pedal", "BRAKE", at({1, 0}, {-270, 100}), {140, 160}, stop,
               on(rig, [](BikeCamera& c) { c.BikeAccelBack(-1); }), on(rig, [](BikeCamera& c) { c.BikeAccelBack(0); }));
    // Steering keeps left on the left in both layouts; only its side of the screen moves.
    const Place steerLeft = at({0, 0}, {95, 105}), steerRight = at({0, 0}, {265, 105});
    // Mirroring alone would swap the arrows: steerLeft becomes {-95, 105} from the right edge and
    // steerRight {-265, 105}, which is further left. So in the left-hand layout the "<" button
    // takes steerRight.
    holdButton(root, "Steer Left", "<", left ? steerRight : steerLeft, {150, 150}, pad,
               on(rig, [](BikeCamera& c) { c.BikeSteer(-1); }), on(rig, [](BikeCamera& c) { c.BikeSteer(0); }));
    holdButton(root, "Steer Right", ">", left ? steerLeft : steerRight, {150, 150}, pad,
               on(rig, [](BikeCamera& c) { c.BikeSteer(1); }), on(rig, [](BikeCamera& c) { c.BikeSteer(0); }));
    // Both layouts append to the same lists, so one call to show() can switch the hand brake or
    // nitro button in each of them.
    parts.handBrakeButtons.push_back(&holdButton(
        root, "Hand Brake", "HAND BRAKE", at({1, 0}, {-270, 250}), {140, 90}, stop,
        on(rig, [](BikeCamera& c) { c.BikeHandBrake(true); }), on(rig, [](BikeCamera& c) { c.BikeHandBrake(false); })));
    parts.nitroButtons.push_back(&holdButton(
        root, "Nitro", "NITRO", at({1, 0}, {-100, 320}), {150, 100}, Color(0.2f, 0.45f, 0.95f, 0.75f),
        on(rig, [](BikeCamera& c) { c.BikeShift(true); }), on(rig, [](BikeCamera& c) { c.BikeShift(false); })));
    return root;
}

// Calls the camera only on frames where a key of a group goes down or up. Sending the state every
// frame would overwrite a touch pedal being held with zero.
class KeyboardPedals : public Component {
public:
    Ref<BikeCamera> camera;

    void onFrame() override {
        BikeCamera* cam = camera.get();
        if (!cam) return;
        const Input& in = Engine::current().input();
        // True on either edge, press or release, of one of the keys.
        auto changed = [&](std::initializer_list<Key> keys) {
            for (Key k : keys)
                if (in.keyDown(k) || in.keyUp(k)) return true;
            return false;
        };
        auto held = [&](std::initializer_list<Key> keys) {
            for (Key k : keys)
                if (in.key(k)) return true;
            return false;
        };
        // The value comes from what is still held, not from the key that changed: with W and Up
        // both down, letting go of W sends 1 again and the throttle stays open.
        if (changed({Key::W, Key::Up})) cam->BikeAccelForward(held({Key::W, Key::Up}) ? 1.0f : 0.0f);
        if (changed({Key::S, Key::Down})) cam->BikeAccelBack(held({Key::S, Key::Down}) ? -1.0f : 0.0f);
        // Right minus left, so both together give 0, and letting go of A while D is held gives 1.
        if (changed({Key::A, Key::Left, Key::D, Key::Right}))
            cam->BikeSteer((held({Key::D, Key::Right}) ? 1.0f : 0.0f) - (held({Key::A, Key::Left}) ? 1.0f : 0.0f));
        if (changed({Key::Space})) cam->BikeHandBrake(held({Key::Space}));
        if (changed({Key::LeftShift, Key::RightShift})) cam->BikeShift(held({Key::LeftShift, Key::RightShift}));
        // These two act once per press and have no release call.
        if (in.keyDown(Key::R)) cam->RestBike();
        if (in.keyDown(Key::C)) cam->CameraSwitch();
    }
};

}  // namespace

HudControlsParts HudControls::build(BikeCamera& camera, const HudControlsOptions& options) {
    Ref<BikeCamera> rig(camera);
    HudControlsParts parts;
    SceneObject& canvas = createObject("HUD");
    canvas.addComponent<Canvas>().sortingOrder = options.sortingOrder;
    parts.canvas = canvas;

    if (options.touch) {
        // Which of the two layouts is seen is left to the caller, through the returned parts.
        parts.rightControls = layout(canvas, "rightControls", rig, false, parts);
        if (options.leftLayout) parts.leftControls = layout(canvas, "leftControls", rig, true, parts);
    }
    const Vec2 top(1, 1), wide(110, 56);
    clickButton(canvas, "Camera Switch", "VIEW", {top, {-70, -45}}, wide, on(rig, [](BikeCamera& c) { c.CameraSwitch(); }),
                options.click);
    clickButton(canvas, "Reset", "RESET", {top, {-190, -45}}, wide, on(rig, [](BikeCamera& c) { c.RestBike(); }),
                options.click);
    // Centre of the next optional button, measured from the right edge; without police lights the
    // siren moves up into their place.
    float x = -310;
    if (options.policeLights) {
        clickButton(canvas, "Police Lights", "LIGHTS", {top, {x, -45}}, wide,
                    on(rig, [](BikeCamera& c) { c.PoliceLightSwitch(); }), options.click);
        x -= 100;
    }
    // options.siren is both the switch and the action: an empty function means no siren button.
    if (options.siren) {
        SceneObject& b = clickButton(canvas, "Siren", "", {top, {x + 20, -45}}, {64, 56}, options.siren, options.click);
        // The picture goes on a child because the button already carries a UiImage as its backing.
        // Only this one is handed back, so a change of sprite leaves the backing alone.
        SceneObject& face = createObject("Siren Image", &b);
        face.addComponent<UiRect>().stretch();
        parts.sirenButtonImages.push_back(&face.addComponent<UiImage>(options.sirenSprite));
    }

    if (!options.help.empty()) {
        SceneObject& help = uiNode(canvas, "Help", {0, 1}, {16, -16}, {620, 60}, {0, 1});
        help.addComponent<Text>(options.help, 15, TextAnchor::UpperLeft).color = Color(1, 1, 1, 0.8f);
    }

    // A reference into parts, so what is set through it below is part of the returned result.
    BikeUIClass& ui = parts.gauges;
    SceneObject& dial = uiNode(canvas, "Tachometer", {0.5f, 0}, {0, 120}, {200, 200});
    dial.addComponent<UiImage>(Sprite{ringImage(128)}, Color(0.05f, 0.06f, 0.1f, 0.8f));
    SceneObject& needle = createObject("Needle", &dial);
    // Stretched over the dial, so the needle image shares the dial's centre and size.
    needle.addComponent<UiRect>().stretch();
    ui.tachometerNeedle = needle.addComponent<NeedleImage>();
    ui.tachometerNeedle->color = Color(1, 0.35f, 0.1f, 1);
    SceneObject& speed = uiNode(dial, "Speed", {0.5f, 0.5f}, {0, -38}, {160, 50});
    // The "0" here and the "N" below are what the dial shows until the gauges are first written.
    ui.speedText = &speed.addComponent<Text>("0", 38, TextAnchor::MiddleCenter);
    ui.speedText->bold = true;
    SceneObject& gear = uiNode(dial, "Gear", {0.5f, 0.5f}, {0, 40}, {60, 40});
    ui.GearText = &gear.addComponent<Text>("N", 30, TextAnchor::MiddleCenter);
    ui.GearText->bold = true;

    SceneObject& barBack = uiNode(canvas, "Nitro Gauge", {0.5f, 0}, {0, 10}, {220, 14});
    barBack.addComponent<UiImage>(Color(1, 1, 1, 0.2f));
    SceneObject& bar = createObject("Nitro Bar", &barBack);
    // Anchor and pivot are both at the middle of the left edge, so a change of width or scale
    // keeps the bar's left end in place.
    bar.addComponent<UiRect>(Vec2(0, 0.5f), Vec2(0, 0), Vec2(220, 14), Vec2(0, 0.5f));
    ui.barShiftGUI = bar.addComponent<UiImage>(Color(0.3f, 0.6f, 1, 1));
    return parts;
}

// Entries whose object is gone are skipped, so the list may outlive the HUD.
void HudControls::show(const std::vector<Ref<SceneObject>>& buttons, bool on) {
    for (const auto& b : buttons)
        if (SceneObject* o = b.get()) o->setActive(on);
}

// Returned as a plain Component because the class itself is local to this file. The camera is kept
// as a Ref, so the pedals fall idle once it is gone.
Component& HudControls::addKeyboardPedals(SceneObject& host, BikeCamera& camera) {
    auto& pedals = host.addComponent<KeyboardPedals>();
    pedals.camera = camera;
    return pedals;
}

}  // namespace qf::content
