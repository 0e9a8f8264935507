/*
 * Builds the mission HUD once as a canvas of panels that all start hidden, and keeps the on-screen
 * pointer to the nearest goal up to date. Each builder creates its panel, switches it off and
 * stores the references in the shared MissionHud, through which mission code can reach them. The
 * bomb and delivery panels also carry their gameplay component, and their buttons call it through
 * a Ref. The pointer works differently: its component sits on a host that stays active, and every
 * late frame it reads GameManager, picks a goal and shows or hides its own panel.
 */
#include "screens/MissionHud.h"

#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "screens/NeedleImage.h"
#include "screens/UiStyle.h"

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
#include "gameplay/BombDiffuseScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/HItPlayer.h"
#include "gameplay/HittingOtherCar.h"
#include "gameplay/KillEnemyScript.h"
#include "gameplay/ObjectiveGoal.h"

namespace qf::content {
namespace {

using style::Tone;

SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    return style::node(parent, name, anchor, pos, size);
}

// Holding a key does what holding the panel's button does; the panel switched
// off forgets the key, so it must be pressed again once the panel is back.
class HoldKey : public Component {
public:
    std::string button = "Defuse";  // a named button, so a rebound key works
    Ref<BombDiffuseScript> target;

    void onFrame() override {
        // The key is polled each frame, but the target is called only when the state differs from
        // held_, so a long hold sends one HoldDiffuseButton and later one ReleaseDiffuseButton.
        // held_ is updated even when the target is gone.
        const bool down = Engine::current().input().button(button);
        if (down != held_)
            if (BombDiffuseScript* t = target.get()) down ? t->HoldDiffuseButton() : t->ReleaseDiffuseButton();
        held_ = down;
    }
    // Sends no release to the target; it only resets the remembered state, so the first frame
    // after enabling compares the key against "up".
    void onDisable() override { held_ = false; }

private:
    bool held_ = false;
};

Text& rowText(SceneObject& parent, const std::string& name, const std::string& s, int size, Vec2 anchor, Vec2 pos,
              Vec2 area, TextAnchor align = TextAnchor::MiddleCenter, Color c = style::kText) {
    return style::label(parent, name, s, size, anchor, pos, area, align, c, true);
}

// A bar that empties from the right, on a faint track.
UiImage& bar(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
    // Anchored to the left middle of the parent, so pos.x is measured from the parent's left edge
    // to the bar's centre.
    SceneObject& back = node(parent, name + "Back", {0, 0.5f}, pos, size);
    back.addComponent<UiImage>(style::kTrack);
    // The fill is a child stretched over the track, so both keep the same size. Only the fill's
    // image is returned: callers change its fill amount and the track stays whole behind it.
    SceneObject& fill = createObject(name, &back);
    fill.addComponent<UiRect>().stretch();
    UiImage& img = fill.addComponent<UiImage>(c);
    img.setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 1);
    return img;
}

// A box of the HUD that shows but does not catch the pointer.
SceneObject& infoBox(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = style::box(parent, name, anchor, pos, size);
    o.component<style::Face>()->raycastTarget = false;
    return o;
}

// Top left under the fuel and coin boxes, clear of the mission strip and of the
// middle of the screen, where the car being followed is.
constexpr float kPanelLeft = 16, kPanelTop = -150;

}  // namespace

void buildBombDiffusePanel(SceneObject& canvas, MissionHud& out) {
    // On the left above the steering buttons, clear of the bike and the pedals:
    // the bike stands while the left thumb holds.
    SceneObject& panel = style::box(canvas, "BombDiffusePanel", {0, 0.5f}, {200, 40}, {300, 290});
    style::label(panel, "BombDiffuseTitle", "BOMB FOUND", style::kBodySize, {0.5f, 1}, {0, -24}, {280, 34},
                 TextAnchor::MiddleCenter, style::kBad, true);

    SceneObject& ring = style::node(panel, "diffuseImageBack", {0.5f, 0.5f}, {0, -4}, {176, 176});
    ring.addComponent<UiImage>(iconSprite(Icon::Ring), style::kTrack);
    SceneObject& fill = style::fill(ring, "diffuseImageScale");
    UiImage& image = fill.addComponent<UiImage>(iconSprite(Icon::Ring), style::kBad);
    // Starts at 1, a full ring. BombDiffuseScript gets this same image below as diffuseImageScale,
    // so the fill set here is the one it works on.
    image.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 1);

    // The button is 128 wide inside the 176 ring, which leaves (176 - 128) / 2 = 24 units around
    // it where the ring stays visible.
    SceneObject& press = style::button(ring, "DiffuseButton", "HOLD", {0.5f, 0.5f}, {0, 0}, {128, 128}, Tone::Stop,
                                       Icon::None, style::kHeadingSize);
    // Half of the 128 button size, which makes the square face a circle; change the two together.
    if (auto* face = press.component<style::Face>()) face->radius = 64;
    // Insets the caption by 22 on one side to make room for the key hint, which sits 28 below the
    // button's centre.
    if (SceneObject* caption = press.findChild("Label")) caption->component<UiRect>()->stretch(0, 0, 22, 0);
    style::label(press, "KeyHint", "or hold E", style::kSmallSize, {0.5f, 0.5f}, {0, -28}, {120, 24},
                 TextAnchor::MiddleCenter, style::toneColors(Tone::Stop).text);
    style::label(panel, "BombDiffuseHint", "Hold until the ring is empty", style::kSmallSize, {0.5f, 0}, {0, 20},
                 {280, 26}, TextAnchor::MiddleCenter, style::kTextDim);
    Button& button = *press.component<Button>();

    BombDiffuseScript& diffuse = panel.addComponent<BombDiffuseScript>();
    diffuse.diffuseImageScale = image;
    // The callbacks capture a Ref, not a raw pointer, so a press or release arriving after the
    // script is destroyed finds null and does nothing.
    Ref<BombDiffuseScript> target(&diffuse);
    button.onPress.add([target] {
        if (BombDiffuseScript* d = target.get()) d->HoldDiffuseButton();
    });
    button.onRelease.add([target] {
        if (BombDiffuseScript* d = target.get()) d->ReleaseDiffuseButton();
    });
    // Placed on the panel itself, so the key is tied to the panel's active state just as the
    // on-screen button is.
    panel.addComponent<HoldKey>().target = target;

    panel.setActive(false);
    out.bombDiffusePanel = panel;
    out.bombDiffuse = diffuse;
}

void buildDeliveryHintPanel(SceneObject& canvas, MissionHud& out) {
    // Under the mission strip, where the eye already goes for the task.
    SceneObject& panel = style::box(canvas, "descriptionImage", {0.5f, 1}, {0, -265}, {600, 120});
    style::label(panel, "DeliveryHintTitle", "YOU HAVE THE BAG", style::kBodySize, {0.5f, 0.5f}, {0, 30}, {580, 32},
                 TextAnchor::MiddleCenter, style::kGold, true);
    // Shifted left to leave room for the button: the text spans -280 to 160 from the centre, and
    // OK spans 170 to 280.
    style::label(panel, "DeliveryHintText", "Take it to the green drop-off beacon.", 18, {0.5f, 0.5f}, {-60, -22},
                 {440, 40});
    SceneObject& ok = style::button(panel, "OkayButton", "OK", {0.5f, 0.5f}, {225, -22}, {110, 48}, Tone::Go);
    ActivateDelieverPoint& hint = panel.addComponent<ActivateDelieverPoint>();
    Ref<ActivateDelieverPoint> target(&hint);
    ok.component<Button>()->onClick.add([target] {
        if (ActivateDelieverPoint* h = target.get()) h->OkayButton();
    });
    panel.setActive(false);
    out.deliveryHintPanel = panel;
    out.deliveryHint = hint;
}

void buildDistancePanel(SceneObject& canvas, MissionHud& out) {
    // The offsets are half the panel size (135 of 270, 32 of 64), which puts the top left corner
    // at kPanelLeft, kPanelTop. The rescue and player health panels use the same corner, so any
    // two shown together would overlap; resizing one means changing its offsets too.
    SceneObject& panel = infoBox(canvas, "DistancePanel", {0, 1}, {kPanelLeft + 135, kPanelTop - 32}, {270, 64});
    Text& t = rowText(panel, "distanceText", BikeFollowRegion::kPrefix, 24, {0.5f, 0.5f}, {0, 9}, {250, 32});
    // The 80 is plain text here, not read from BikeFollowRegion, so a change to the distance rule
    // has to be repeated in this string.
    style::label(panel, "DistanceHint", "Stay within 80 m", style::kSmallSize, {0.5f, 0.5f}, {0, -17}, {250, 22},
                 TextAnchor::MiddleCenter, style::kTextDim);
    panel.setActive(false);
    out.distancePanel = panel;
    out.distanceText = t;
}

void buildRescueHealthPanel(SceneObject& canvas, MissionHud& out) {
    // Both rows share their columns: text from 10 to 138 and bar from 150 to 318 in a width of
    // 330, with the rows 19 above and below the middle.
    SceneObject& panel = infoBox(canvas, "RescueHealthPanel", {0, 1}, {kPanelLeft + 165, kPanelTop - 42}, {330, 84});
    // One row each: the text (its prefix and the number) then the bar.
    out.carHealthText = rowText(panel, "carHealthText", HittingOtherCar::kPrefix, 19, {0, 0.5f}, {74, 19}, {128, 30},
                              TextAnchor::MiddleLeft);
    out.carHealthImage = bar(panel, "carHealthImage", {234, 19}, {168, 16}, style::kGood);
    out.enemyHealthText = rowText(panel, "enemyHealthText", KillEnemyScript::kPrefix, 19, {0, 0.5f}, {74, -19}, {128, 30},
                                TextAnchor::MiddleLeft, style::kBad);
    out.enemyHealthImage = bar(panel, "enemyHealthImage", {234, -19}, {168, 16}, style::kBad);
    panel.setActive(false);
    out.rescueHealthPanel = panel;
}

void buildPlayerHealthPanel(SceneObject& canvas, MissionHud& out) {
    // The caption spans 10 to 154 and the bar 166 to 286. The number is anchored to the right edge
    // and spans 292 to 336 of 340, so a narrower panel would push it into the bar.
    SceneObject& panel = infoBox(canvas, "PlayerHealthPanel", {0, 1}, {kPanelLeft + 170, kPanelTop - 28}, {340, 56});
    rowText(panel, "PlayerHealthCaption", HItPlayer::kCaption, 17, {0, 0.5f}, {82, 0}, {144, 30}, TextAnchor::MiddleLeft);
    out.playerHealthImage = bar(panel, "playerHealthImage", {226, 0}, {120, 16}, style::kGood);
    out.playerHealthText = rowText(panel, "playerHealthText", HItPlayer::kCaption, 20, {1, 0.5f}, {-26, 0}, {44, 30});
    panel.setActive(false);
    out.playerHealthPanel = panel;
}

// Returns null when no goal qualifies. Distance is measured on the ground plane, so a goal 3
// across, 4 ahead and 10 up counts as 5 away. On a tie the goal listed first wins.
SceneObject* ObjectivePointer::nearestGoal(SceneObject& missionRoot, Vec3 from) {
    SceneObject* best = nullptr;
    float bestDistance = 0;
    for (ObjectiveGoal* g : ObjectiveGoal::all()) {
        Component& c = g->owner();
        // The list is not limited to one mission, so goals outside missionRoot are dropped here,
        // along with disabled ones and those already waiting to be destroyed.
        if (c.destroyPending() || !c.isActiveAndEnabled() || !c.transform().isChildOf(missionRoot.transform())) continue;
        const Vec3 d = c.transform().position() - from;
        const float distance = glm::length(Vec2(d.x, d.z));
        // The first goal that qualifies is taken whatever its distance, so the starting 0 in
        // bestDistance is never compared.
        if (!best || distance < bestDistance) best = &c.object(), bestDistance = distance;
    }
    return best;
}

void ObjectivePointer::onLateFrame() {
    SceneObject* box = panel.get();
    if (!box) return;
    GameManager* gm = GameManager::instance.get();
    BikeControl* bike = gm ? gm->currentBikeControl.get() : nullptr;
    BikeCamera* cam = gm ? gm->bikeCam.get() : nullptr;
    SceneObject* root = gm ? gm->currentMissionObject().get() : nullptr;
    // The checks run left to right and stop at the first failure, so bike and root are known to be
    // set before they are dereferenced. Any failure gives a null goal, which hides the panel
    // below.
    SceneObject* goal = gm && gm->missionInProgress && bike && cam && root && root->activeInHierarchy()
                            ? nearestGoal(*root, bike->transform().position())
                            : nullptr;
    box->setActive(goal != nullptr);
    if (!goal) return;
    const Vec3 to = goal->transform().position() - bike->transform().position();
    const Vec3 ahead = cam->transform().rotation() * Vec3(0, 0, 1);
    // Bearing of the goal from the camera's heading, seen from above; right is clockwise.
    const float bearing = std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z);
    // The screen's z rotation is counter-clockwise, hence the minus. With the camera facing +z and
    // the goal at +x, the bearing is 90 degrees and the arrow turns by -90, pointing right. The
    // difference needs no wrapping, since 340 and -20 degrees give the same rotation.
    if (SceneObject* a = arrow.get()) a->transform().setLocalRotation(math::euler(0, 0, -bearing * 180 / math::kPi));
    // Rounded to whole metres, height ignored. The distance is taken from the bike, while the
    // arrow's heading comes from the camera.
    if (Text* t = distanceText.get()) t->text = std::to_string(int(std::lround(glm::length(Vec2(to.x, to.z))))) + " m";
}

void buildObjectivePointer(SceneObject& canvas, MissionHud& out) {
    // Right of the timer box, so the eye finds both together.
    SceneObject& host = style::node(canvas, "ObjectivePointerHost", {0.5f, 1}, {190, -112}, {170, 48});
    SceneObject& panel = style::box(host, "ObjectivePointer", {0.5f, 0.5f}, {0, 0}, {170, 48});
    SceneObject& arrow = style::node(panel, "ObjectiveArrow", {0, 0.5f}, {28, 0}, {40, 40});
    auto& needle = arrow.addComponent<NeedleImage>();
    needle.color = style::kGood;
    needle.widthFraction = 0.42f;
    needle.lengthFraction = 0.48f;
    Text& distance = style::label(panel, "ObjectiveDistanceText", "", style::kBodySize, {0.5f, 0.5f}, {22, 0}, {110, 40},
                                  TextAnchor::MiddleCenter, style::kText, true);
    // Goes on the host, not on the panel: it switches the panel off whenever there is no goal, and
    // must keep running to switch it on again.
    auto& pointer = host.addComponent<ObjectivePointer>();
    pointer.panel = panel;
    pointer.arrow = arrow;
    pointer.distanceText = distance;
    panel.setActive(false);
    out.objectivePointerPanel = panel;
}

// Every builder has hidden its panel by the time this returns, so the caller gets an empty-looking
// HUD whose parts are reached through the returned references.
MissionHud buildMissionHud() {
    MissionHud out;
    SceneObject& root = createObject("MissionHUD");
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.sortingOrder = 7;
    canvas.navigable = false;  // held mission buttons, beside the riding ones
    out.root = root;
    buildBombDiffusePanel(root, out);
    buildDeliveryHintPanel(root, out);
    buildDistancePanel(root, out);
    buildRescueHealthPanel(root, out);
    buildPlayerHealthPanel(root, out);
    buildObjectivePointer(root, out);
    return out;
}

}  // namespace qf::content
