#include "screens/HudControls.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <initializer_list>

#include "bike/BikeCamera.h"
#include "screens/NeedleImage.h"
#include "screens/UiStyle.h"
#include "engine/ui/UiPainter.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/GarageUI.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace qf::content {
namespace {

SceneObject& uiNode(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                    Vec2 pivot = {0.5f, 0.5f}) {
    return style::node(parent, name, anchor, pos, size, pivot);
}

// Where a button of the right-hand layout sits in the left-hand one.
struct Place {
    Vec2 anchor, pos;
    Place mirrored(bool on) const { return on ? Place{{1 - anchor.x, anchor.y}, {-pos.x, pos.y}} : *this; }
};

// A button that calls `down` when pressed and `up` when let go.
SceneObject& holdButton(SceneObject& parent, const std::string& name, const std::string& text, Place at, Vec2 size,
                        style::Tone tone, Icon icon, std::function<void()> down, std::function<void()> up) {
    SceneObject& o = style::button(parent, name, text, at.anchor, at.pos, size, tone, icon, 18);
    Button& b = *o.component<Button>();
    b.onPress.add(std::move(down));
    b.onRelease.add(std::move(up));
    return o;
}

SceneObject& clickButton(SceneObject& parent, const std::string& name, const std::string& text, Icon icon, Place at,
                         Vec2 size, std::function<void()> fn, const std::function<void()>& click) {
    SceneObject& o = style::button(parent, name, text, at.anchor, at.pos, size, style::Tone::Neutral, icon, 16);
    Button& b = *o.component<Button>();
    if (click) b.onClick.add(click);
    b.onClick.add(std::move(fn));
    return o;
}

// Where the speed dial's needle points at a speed: degrees clockwise from straight
// up, as the chase camera turns it (45 degrees left of up at rest, 268 degrees of
// sweep up to speed 160).
float dialAngle(float speed) { return -45 + 268 * math::clamp01(speed / 160); }

Vec2 onDial(Vec2 centre, float r, float clockwise) {
    const float a = clockwise * math::kDeg2Rad;
    return centre + r * Vec2(std::sin(a), std::cos(a));
}

// The speed dial's face: a dark disc, the sweep's track with a tick every 20
// speed units and the top of the range in red.
class DialFace : public Graphic {
public:
    DialFace() { raycastTarget = false; }
    void populate(UiPainter& painter, const Rectangle& rect, Color tint, float) override {
        const Vec2 c = rect.center();
        const float r = std::min(rect.width, rect.height) * 0.5f;
        auto disc = [&](float radius, Color col) {
            std::vector<Vertex2D> v;
            for (int i = 0; i < 48; ++i) v.push_back({onDial(c, radius, 7.5f * float(i)), {0, 1}, col});
            painter.convex(std::move(v));
        };
        auto band = [&](float from, float to, float r0, float r1, Color col) {
            const int steps = std::max(1, int((to - from) / 6));
            for (int i = 0; i < steps; ++i) {
                const float a0 = from + (to - from) * float(i) / float(steps), a1 = from + (to - from) * float(i + 1) / float(steps);
                painter.convex({{onDial(c, r0, a0), {0, 1}, col}, {onDial(c, r0, a1), {0, 1}, col},
                                {onDial(c, r1, a1), {0, 1}, col}, {onDial(c, r1, a0), {0, 1}, col}});
            }
        };
        auto tinted = [&](Color col) { return Color(col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a); };
        disc(r, tinted(Color(0.02f, 0.03f, 0.05f, 0.95f)));
        disc(r * 0.96f, tinted(Color(0.08f, 0.1f, 0.16f, 0.95f)));
        band(dialAngle(0), dialAngle(140), r * 0.86f, r * 0.9f, tinted(Color(1, 1, 1, 0.45f)));
        band(dialAngle(140), dialAngle(160), r * 0.8f, r * 0.9f, tinted(Color(0.95f, 0.25f, 0.2f, 1)));
        for (int s = 0; s <= 160; s += 20) {
            const float a = dialAngle(float(s)), w = 1.2f;
            const float r0 = s % 40 == 0 ? r * 0.72f : r * 0.78f;
            painter.convex({{onDial(c, r0, a - w), {0, 1}, tinted(style::kText)}, {onDial(c, r0, a + w), {0, 1}, tinted(style::kText)},
                            {onDial(c, r * 0.9f, a + w * 0.8f), {0, 1}, tinted(style::kText)},
                            {onDial(c, r * 0.9f, a - w * 0.8f), {0, 1}, tinted(style::kText)}});
        }
    }
};

constexpr float kDialSize = 160;
const Vec2 kDialCentre(450, 104);
constexpr float kNitroWidth = 120;

using CameraCall = std::function<void(BikeCamera&)>;

// A call that reaches the rig only while it lives.
std::function<void()> on(Ref<BikeCamera> rig, CameraCall fn) {
    return [rig, fn = std::move(fn)] {
        if (BikeCamera* c = rig.get()) fn(*c);
    };
}

// One hand's pedals, steering, hand brake and nitro, filling its whole canvas.
SceneObject& layout(SceneObject& canvas, const std::string& name, Ref<BikeCamera> rig, bool left,
                    HudControlsParts& parts) {
    SceneObject& root = createObject(name, &canvas);
    root.addComponent<UiRect>().stretch();
    parts.controlGroups.push_back(&root.addComponent<CanvasGroup>());
    using style::Tone;
    auto at = [left](Vec2 anchor, Vec2 pos) { return Place{anchor, pos}.mirrored(left); };
    holdButton(root, "Throttle", "GAS", at({1, 0}, {-100, 135}), {150, 230}, Tone::Go, Icon::Gas,
               on(rig, [](BikeCamera& c) { c.BikeAccelForward(1); }), on(rig, [](BikeCamera& c) { c.BikeAccelForward(0); }));
    holdButton(root, "Brake Pedal", "BRAKE", at({1, 0}, {-270, 100}), {140, 160}, Tone::Stop, Icon::Brake,
               on(rig, [](BikeCamera& c) { c.BikeAccelBack(-1); }), on(rig, [](BikeCamera& c) { c.BikeAccelBack(0); }));
    // Steering keeps left on the left in both layouts; only its side of the screen moves.
    const Place steerLeft = at({0, 0}, {95, 105}), steerRight = at({0, 0}, {265, 105});
    holdButton(root, "Steer Left", "", left ? steerRight : steerLeft, {150, 150}, Tone::Pad, Icon::Left,
               on(rig, [](BikeCamera& c) { c.BikeSteer(-1); }), on(rig, [](BikeCamera& c) { c.BikeSteer(0); }));
    holdButton(root, "Steer Right", "", left ? steerLeft : steerRight, {150, 150}, Tone::Pad, Icon::Right,
               on(rig, [](BikeCamera& c) { c.BikeSteer(1); }), on(rig, [](BikeCamera& c) { c.BikeSteer(0); }));
    parts.handBrakeButtons.push_back(&holdButton(
        root, "Hand Brake", "HAND\nBRAKE", at({1, 0}, {-270, 250}), {140, 90}, Tone::Stop, Icon::HandBrake,
        on(rig, [](BikeCamera& c) { c.BikeHandBrake(true); }), on(rig, [](BikeCamera& c) { c.BikeHandBrake(false); })));
    parts.nitroButtons.push_back(&holdButton(
        root, "Nitro", "NITRO", at({1, 0}, {-100, 320}), {150, 100}, Tone::Pad, Icon::Nitro,
        on(rig, [](BikeCamera& c) { c.BikeShift(true); }), on(rig, [](BikeCamera& c) { c.BikeShift(false); })));
    return root;
}

// Hides the pedals, steering, hand brake and nitro while keys or a pad drive, and
// brings them back at the first touch or mouse press, as the profile asks.
class ControlsVisibility : public Component {
public:
    std::vector<Ref<CanvasGroup>> groups;

    void onFrame() override {
        const Input& in = Engine::current().input();
        bool keys = in.axisRaw("Horizontal") != 0;
        for (const char* b : {"Throttle", "Brake", "Jump", "Nitro"}) keys = keys || in.buttonDown(b);
        for (PadAxis a : {PadAxis::LeftX, PadAxis::LeftY, PadAxis::TriggerLeft, PadAxis::TriggerRight})
            keys = keys || std::fabs(in.padAxis(a)) > 0.3f;
        for (PadButton b : {PadButton::South, PadButton::East, PadButton::West, PadButton::North})
            keys = keys || in.padButtonDown(b);
        const bool touched = std::any_of(in.pointers().begin(), in.pointers().end(),
                                         [](const Pointer& p) { return p.phase == PointerPhase::Began; });
        if (keys) hiddenByKeys_ = true;
        if (touched) hiddenByKeys_ = false;
        const int mode = GarageUI::OnScreenControls();
        const bool show = mode == 1 || (mode == 0 && !hiddenByKeys_);
        for (const auto& g : groups)
            if (CanvasGroup* c = g.get()) {
                c->alpha = show ? 1.0f : 0.0f;
                c->blocksRaycasts = show;
            }
    }
private:
    bool hiddenByKeys_ = false;
};

class KeyboardPedals : public Component {
public:
    Ref<BikeCamera> camera;

    void onFrame() override {
        BikeCamera* cam = camera.get();
        if (!cam) return;
        const Input& in = Engine::current().input();
        // Named buttons, so the keys the player bound drive.
        auto changed = [&](const char* b) { return in.buttonDown(b) || in.buttonUp(b); };
        if (changed("Throttle")) cam->BikeAccelForward(in.button("Throttle") ? 1.0f : 0.0f);
        if (changed("Brake")) cam->BikeAccelBack(in.button("Brake") ? -1.0f : 0.0f);
        // Steering follows the ramped axis (keys and stick), written only while it
        // moves, so the on-screen steering buttons keep the bars when no key is held.
        const float steer = in.axis("Horizontal");
        if (steer != sentSteer_) {
            cam->BikeSteer(steer);
            sentSteer_ = steer;
        }
        if (changed("Jump")) cam->BikeHandBrake(in.button("Jump"));
        if (changed("Nitro")) cam->BikeShift(in.button("Nitro"));
        if (in.buttonDown("Reset")) cam->RestBike();
        // The camera key is the chase camera's own: it steps its view itself.
    }

private:
    float sentSteer_ = 0;
};

}  // namespace

HudControlsParts HudControls::build(BikeCamera& camera, const HudControlsOptions& options) {
    Ref<BikeCamera> rig(camera);
    HudControlsParts parts;
    SceneObject& canvas = createObject("HUD");
    Canvas& controls = canvas.addComponent<Canvas>();
    controls.sortingOrder = options.sortingOrder;
    controls.navigable = false;  // arrows steer in a ride
    parts.canvas = canvas;

    if (options.touch) {
        parts.rightControls = layout(canvas, "rightControls", rig, false, parts);
        if (options.leftLayout) parts.leftControls = layout(canvas, "leftControls", rig, true, parts);
        canvas.addComponent<ControlsVisibility>().groups = parts.controlGroups;
    }
    // Along the top right, a little apart so no face runs into the next.
    // (The ad banner takes the middle of the top edge, so the row ends short of it.)
    const Vec2 top(1, 1), wide(104, 56);
    clickButton(canvas, "Camera Switch", "VIEW", Icon::View, {top, {-67, -45}}, wide,
                on(rig, [](BikeCamera& c) { c.CameraSwitch(); }), options.click);
    clickButton(canvas, "Reset", "RESET", Icon::Reset, {top, {-181, -45}}, wide, on(rig, [](BikeCamera& c) { c.RestBike(); }),
                options.click);
    float x = -295;
    if (options.policeLights) {
        clickButton(canvas, "Police Lights", "LIGHTS", Icon::Lights, {top, {x, -45}}, wide,
                    on(rig, [](BikeCamera& c) { c.PoliceLightSwitch(); }), options.click);
        x -= 90;
    }
    if (options.siren) {
        SceneObject& b = clickButton(canvas, "Siren", "", Icon::None, {top, {x, -45}}, {56, 56}, options.siren,
                                     options.click);
        SceneObject& face = uiNode(b, "Siren Image", {0.5f, 0.5f}, {0, 0}, {42, 42});
        UiImage& img = face.addComponent<UiImage>(options.sirenSprite);
        img.raycastTarget = false;
        parts.sirenButtonImages.push_back(&img);
    }

    if (!options.help.empty()) {
        SceneObject& help = uiNode(canvas, "Help", {0, 1}, {16, -16}, {620, 60}, {0, 1});
        help.addComponent<Text>(options.help, 15, TextAnchor::UpperLeft).color = Color(1, 1, 1, 0.8f);
    }

    // The speed dial sits low beside the bike, between the steering pads and the
    // middle of the screen where the chase view keeps the bike, clear of both
    // hand layouts. The needle turns in the outer ring only; the digits sit on
    // the hub above it, so the needle never crosses them.
    BikeUIClass& ui = parts.gauges;
    SceneObject& dial = uiNode(canvas, "Tachometer", {0, 0}, kDialCentre, {kDialSize, kDialSize});
    dial.addComponent<DialFace>();
    SceneObject& needle = createObject("Needle", &dial);
    needle.addComponent<UiRect>().stretch();
    NeedleImage& hand = needle.addComponent<NeedleImage>();
    hand.innerFraction = 0.3f;
    hand.lengthFraction = 0.44f;
    hand.widthFraction = 0.07f;
    hand.color = Color(1, 0.4f, 0.12f, 1);
    hand.raycastTarget = false;
    ui.tachometerNeedle = hand;
    SceneObject& hub = uiNode(dial, "Hub", {0.5f, 0.5f}, {6, -4}, {kDialSize * 0.56f, kDialSize * 0.56f});
    hub.addComponent<style::Face>(Color(0.05f, 0.06f, 0.1f, 1)).radius = kDialSize * 0.28f;
    hub.component<style::Face>()->raycastTarget = false;
    SceneObject& speed = uiNode(hub, "Speed", {0.5f, 0.5f}, {0, 9}, {kDialSize * 0.56f, 40});
    ui.speedText = &speed.addComponent<Text>("0", 34, TextAnchor::MiddleCenter);
    ui.speedText->bold = true;
    ui.speedText->color = style::kText;
    style::label(hub, "Speed Unit", "km/h", 14, {0.5f, 0.5f}, {0, -20}, {80, 20}, TextAnchor::MiddleCenter,
                 style::kTextDim, true);
    // The gear sits in the part of the ring the needle never reaches.
    SceneObject& gearBox = style::box(dial, "Gear Box", {0.5f, 0.5f}, {-kDialSize * 0.36f, 0}, {34, 34},
                                      Color(0.05f, 0.06f, 0.1f, 1));
    gearBox.component<style::Face>()->raycastTarget = false;
    SceneObject& gear = uiNode(gearBox, "Gear", {0.5f, 0.5f}, {0, 0}, {34, 34});
    ui.GearText = &gear.addComponent<Text>("N", 22, TextAnchor::MiddleCenter);
    ui.GearText->bold = true;

    // The nitro reserve under the dial, with its bolt and name.
    const Vec2 nitroAt(kDialCentre.x - 2, 11);
    // One dark strip behind the bolt, the bar and the name, so they read over the road.
    SceneObject& row = uiNode(canvas, "Nitro Row", {0, 0}, {nitroAt.x + 13, nitroAt.y}, {kNitroWidth + 70, 20});
    style::Face& strip = row.addComponent<style::Face>(Color(0.02f, 0.03f, 0.05f, 0.8f));
    strip.radius = 6;
    strip.sheen = false;
    strip.raycastTarget = false;
    SceneObject& barBack = uiNode(canvas, "Nitro Gauge", {0, 0}, nitroAt, {kNitroWidth, 12});
    barBack.addComponent<style::Face>(style::kTrack).radius = 4;
    barBack.component<style::Face>()->sheen = false;
    SceneObject& bar = createObject("Nitro Bar", &barBack);
    bar.addComponent<UiRect>(Vec2(0, 0.5f), Vec2(2, 0), Vec2(kNitroWidth - 4, 8), Vec2(0, 0.5f));
    ui.barShiftGUI = bar.addComponent<UiImage>(style::kNitro);
    style::icon(canvas, "Nitro Icon", Icon::Nitro, {0, 0}, {nitroAt.x - kNitroWidth * 0.5f - 12, nitroAt.y}, 18, style::kNitro);
    style::label(canvas, "Nitro Label", "NITRO", 12, {0, 0}, {nitroAt.x + kNitroWidth * 0.5f + 28, nitroAt.y}, {48, 16},
                 TextAnchor::MiddleLeft, style::kNitro, true);
    return parts;
}

void HudControls::show(const std::vector<Ref<SceneObject>>& buttons, bool on) {
    for (const auto& b : buttons)
        if (SceneObject* o = b.get()) o->setActive(on);
}

Component& HudControls::addKeyboardPedals(SceneObject& host, BikeCamera& camera) {
    auto& pedals = host.addComponent<KeyboardPedals>();
    pedals.camera = camera;
    return pedals;
}

}  // namespace qf::content
