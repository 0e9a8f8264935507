/*
 * Builds the mission panels under one new canvas and returns references to the parts that change
 * during play. buildMissionHud creates the canvas and passes it, with a single MissionHud record,
 * to each panel builder. A builder makes its objects, switches the panel off and writes its own
 * fields of the record. The defuse and delivery panels also carry their gameplay script, which
 * their buttons call through a Ref; the other three are plain readouts of text and bars.
 */
#include "content/MissionHud.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "gameplay/ActivateDelieverPoint.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/HItPlayer.h"
#include "gameplay/HittingOtherCar.h"
#include "gameplay/KillEnemyScript.h"
#include "gameplay/BombDiffuseScript.h"

namespace qf::content {
namespace {

const Color kSheet{0.03f, 0.04f, 0.07f, 0.82f};
const Color kGold{1.0f, 0.82f, 0.25f, 1};

// The anchor is a fraction of the parent and pos is the offset of the child's centre from it, with
// y pointing up. So {0, 1} with {166, -177} puts the centre 166 right of and 177 below the
// parent's top left corner.
SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size);
    return o;
}

// Anchored at the parent's centre, so pos counts from the middle; rowText is the variant for other
// anchors and alignments.
Text& label(SceneObject& parent, const std::string& name, const std::string& s, int size, Vec2 pos, Vec2 area,
            Color c = Color::white()) {
    SceneObject& o = node(parent, name, {0.5f, 0.5f}, pos, area);
    Text& t = o.addComponent<Text>(s, size, TextAnchor::MiddleCenter);
    t.color = c;
    t.bold = true;
    return t;
}

// Holding a key does what holding the panel's button does; the panel switched
// off forgets the key, so it must be pressed again once the panel is back.
class HoldKey : public Component {
public:
    Key key = Key::E;
    Ref<BombDiffuseScript> target;

    void onFrame() override {
        const bool down = Engine::current().input().key(key);
        // Only a change of the key reaches the script: one hold when it goes down and one release
        // when it comes up, however many frames lie between.
        if (down != held_)
            if (BombDiffuseScript* t = target.get()) down ? t->HoldDiffuseButton() : t->ReleaseDiffuseButton();
        held_ = down;
    }
    // Sends no release itself. A key still down when onFrame next runs differs from the cleared
    // state and sends a new hold.
    void onDisable() override { held_ = false; }

private:
    bool held_ = false;
};

Text& rowText(SceneObject& parent, const std::string& name, const std::string& s, int size, Vec2 anchor, Vec2 pos,
            Vec2 area, TextAnchor align = TextAnchor::MiddleCenter, Color c = Color::white()) {
    SceneObject& o = node(parent, name, anchor, pos, area);
    Text& t = o.addComponent<Text>(s, size, align);
    t.color = c;
    t.bold = true;
    return t;
}

// A bar that empties from the right, on a faint track.
UiImage& bar(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
    // The track hangs from the middle of the parent's left edge and pos is its centre: {234, 19}
    // with a width of 168 covers 150 to 318.
    SceneObject& back = node(parent, name + "Back", {0, 0.5f}, pos, size);
    back.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
    SceneObject& fill = createObject(name, &back);
    // Stretched over the track, the fill takes its size from there, and its length changes through
    // the fill amount alone. It starts at 1, which is full.
    fill.addComponent<UiRect>().stretch();
    UiImage& img = fill.addComponent<UiImage>(c);
    img.setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 1);
    return img;
}

// Top left under the fuel and coin boxes, clear of the mission strip and of the
// middle of the screen, where the car being followed is.
constexpr float kPanelLeft = 16, kPanelTop = -150;

}  // namespace

void buildBombDiffusePanel(SceneObject& canvas, MissionHud& out) {
    // Centred above the pedals and the steering buttons, clear of both.
    SceneObject& panel = node(canvas, "BombDiffusePanel", {0.5f, 0.5f}, {0, -40}, {300, 290});
    panel.addComponent<Panel>(kSheet).raycastTarget = true;
    label(panel, "BombDiffuseTitle", "BOMB FOUND", 24, {0, 118}, {280, 36}, Color(1, 0.4f, 0.3f, 1));

    SceneObject& ring = node(panel, "diffuseImageBack", {0.5f, 0.5f}, {0, 0}, {180, 180});
    ring.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
    SceneObject& fill = createObject("diffuseImageScale", &ring);
    fill.addComponent<UiRect>().stretch();
    UiImage& image = fill.addComponent<UiImage>(Color(1, 0.3f, 0.2f, 1));
    image.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 1);

    // The 130 wide button sits centred on the 180 wide ring, which leaves 25 units of the radial
    // image on each side to show progress.
    SceneObject& press = node(ring, "DiffuseButton", {0.5f, 0.5f}, {0, 0}, {130, 130});
    press.addComponent<UiImage>(Color(0.14f, 0.16f, 0.2f, 1));
    label(press, "Label", "HOLD", 28, {0, 10}, {130, 40});
    label(press, "KeyHint", "or hold E", 15, {0, -24}, {130, 24}, Color(0.8f, 0.8f, 0.8f, 1));
    Button& button = press.addComponent<Button>();
    label(panel, "BombDiffuseHint", "Hold to defuse", 18, {0, -118}, {280, 30});

    BombDiffuseScript& diffuse = panel.addComponent<BombDiffuseScript>();
    diffuse.diffuseImageScale = image;
    // The callbacks keep a Ref instead of the reference itself and test it on each call, so a
    // press after the script is gone does nothing.
    Ref<BombDiffuseScript> target(&diffuse);
    button.onPress.add([target] {
        if (BombDiffuseScript* d = target.get()) d->HoldDiffuseButton();
    });
    button.onRelease.add([target] {
        if (BombDiffuseScript* d = target.get()) d->ReleaseDiffuseButton();
    });
    // HoldKey sits on the panel itself, so it is switched off with it. Its default key is E, which
    // the KeyHint text above names; change both together.
    panel.addComponent<HoldKey>().target = target;

    // Switched off only after the components and callbacks are in place; whoever shows the panel
    // later needs no further wiring.
    panel.setActive(false);
    out.bombDiffusePanel = panel;
    out.bombDiffuse = diffuse;
}

void buildDeliveryHintPanel(SceneObject& canvas, MissionHud& out) {
    // Under the mission strip, where the eye already goes for the task.
    SceneObject& panel = node(canvas, "descriptionImage", {0.5f, 1}, {0, -265}, {600, 120});
    panel.addComponent<Panel>(kSheet).raycastTarget = true;
    label(panel, "DeliveryHintTitle", "YOU HAVE THE BAG", 22, {0, 34}, {580, 32}, kGold);
    // Shifted left to leave room for the button: the text covers -280 to 160 and the button,
    // centred at 225, covers 170 to 280.
    label(panel, "DeliveryHintText", "Take it to the green drop-off beacon.", 18, {-60, -22}, {440, 40});
    SceneObject& ok = node(panel, "OkayButton", {0.5f, 0.5f}, {225, -22}, {110, 48});
    ok.addComponent<UiImage>(Color(0.2f, 0.62f, 0.28f, 0.95f));
    label(ok, "Label", "OK", 22, {0, 0}, {110, 48});
    ActivateDelieverPoint& hint = panel.addComponent<ActivateDelieverPoint>();
    Ref<ActivateDelieverPoint> target(&hint);
    ok.addComponent<Button>().onClick.add([target] {
        if (ActivateDelieverPoint* h = target.get()) h->OkayButton();
    });
    panel.setActive(false);
    out.deliveryHintPanel = panel;
    out.deliveryHint = hint;
}

void buildDistancePanel(SceneObject& canvas, MissionHud& out) {
    // Half the panel's size is added to the corner, since pos is the centre: 16 + 150 puts the
    // left edge at 16, and -150 - 27 puts the top edge at -150. The two health panels are placed
    // the same way, so a change of size needs the matching half changed too.
    SceneObject& panel = node(canvas, "DistancePanel", {0, 1}, {kPanelLeft + 150, kPanelTop - 27}, {300, 54});
    panel.addComponent<Panel>(kSheet);
    Text& t = rowText(panel, "distanceText", BikeFollowRegion::kPrefix, 26, {0.5f, 0.5f}, {0, 6}, {280, 34});
    // The distance is literal text here, not taken from a constant, so it does not follow a change
    // made elsewhere.
    rowText(panel, "DistanceHint", "Stay within 80 m", 13, {0.5f, 0.5f}, {0, -17}, {280, 18}, TextAnchor::MiddleCenter,
          Color(0.8f, 0.8f, 0.8f, 1));
    panel.setActive(false);
    out.distancePanel = panel;
    out.distanceText = t;
}

void buildRescueHealthPanel(SceneObject& canvas, MissionHud& out) {
    // In a width of 330 the texts cover 10 to 138 and the bars 150 to 318. The rows lie 19 above
    // and below the middle.
    SceneObject& panel = node(canvas, "RescueHealthPanel", {0, 1}, {kPanelLeft + 165, kPanelTop - 42}, {330, 84});
    panel.addComponent<Panel>(kSheet);
    // One row each: the text (its prefix and the number) then the bar.
    out.carHealthText = rowText(panel, "carHealthText", HittingOtherCar::kPrefix, 19, {0, 0.5f}, {74, 19}, {128, 30},
                              TextAnchor::MiddleLeft);
    out.carHealthImage = bar(panel, "carHealthImage", {234, 19}, {168, 16}, Color(0.3f, 0.85f, 0.35f, 1));
    out.enemyHealthText = rowText(panel, "enemyHealthText", KillEnemyScript::kPrefix, 19, {0, 0.5f}, {74, -19}, {128, 30},
                                TextAnchor::MiddleLeft, Color(1, 0.55f, 0.45f, 1));
    out.enemyHealthImage = bar(panel, "enemyHealthImage", {234, -19}, {168, 16}, Color(0.9f, 0.25f, 0.2f, 1));
    panel.setActive(false);
    out.rescueHealthPanel = panel;
}

void buildPlayerHealthPanel(SceneObject& canvas, MissionHud& out) {
    SceneObject& panel = node(canvas, "PlayerHealthPanel", {0, 1}, {kPanelLeft + 170, kPanelTop - 25}, {340, 50});
    panel.addComponent<Panel>(kSheet);
    rowText(panel, "PlayerHealthCaption", HItPlayer::kCaption, 17, {0, 0.5f}, {82, 0}, {144, 30}, TextAnchor::MiddleLeft);
    out.playerHealthImage = bar(panel, "playerHealthImage", {226, 0}, {120, 16}, Color(0.3f, 0.85f, 0.35f, 1));
    // Anchored to the right edge, unlike the caption and the bar: in a width of 340 it covers 292
    // to 336, just past the bar's end at 286.
    out.playerHealthText = rowText(panel, "playerHealthText", HItPlayer::kCaption, 20, {1, 0.5f}, {-26, 0}, {44, 30});
    panel.setActive(false);
    out.playerHealthPanel = panel;
}

// The builders write separate fields and read none of each other's, so their order only decides
// the order of the panels under the canvas.
MissionHud buildMissionHud() {
    MissionHud out;
    SceneObject& root = createObject("MissionHUD");
    root.addComponent<Canvas>().sortingOrder = 7;
    out.root = root;
    buildBombDiffusePanel(root, out);
    buildDeliveryHintPanel(root, out);
    buildDistancePanel(root, out);
    buildRescueHealthPanel(root, out);
    buildPlayerHealthPanel(root, out);
    return out;
}

}  // namespace qf::content
