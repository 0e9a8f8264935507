/*
 * Builds the riding interface as one tree of scene objects and stores references to its parts in
 * the CanvasManager, which shows, hides and fills them later. Small helpers apply the shared
 * style, and their buttons look the manager up on a click and pass it to a stored call. Stacked
 * canvases set the drawing order: riding info at 6, panels that stop play at 8, coins at 9 and
 * loading at 20. Some parts look after themselves through small components, such as the key
 * labels, the mission strip and the failure card. A part that starts hidden is switched off after
 * its children are built.
 */
#include "screens/GameplayHud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "screens/LevelBanner.h"
#include "screens/MedalBadges.h"
#include "screens/MenuPanels.h"
#include "screens/MissionPicker.h"
#include "screens/PromoBanners.h"
#include "screens/Radar.h"
#include "screens/UiStyle.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelEndProp.h"
#include "ui/AutoDisable.h"
#include "ui/CanvasManager.h"
#include "ui/FirstRideHelp.h"
#include "ui/GameplayNotification.h"
#include "ui/KeyBindings.h"
#include "ui/SettingsPanel.h"

namespace qf::content {
namespace {

using style::Tone;
const Color kBox = style::kInk;
const Color kGold = style::kGold;

SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    return style::node(parent, name, anchor, pos, size);
}

SceneObject& box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color c = kBox) {
    return style::box(parent, name, anchor, pos, size, c);
}

SceneObject& sheet(SceneObject& parent, const std::string& name, Color c = style::kSheet) {
    return style::sheet(parent, name, c);
}

// The object's name has an effect here: "Title" makes the text bold, so renaming a title also
// changes its look. For other names the caller sets bold on the returned Text.
Text& text(SceneObject& parent, const std::string& name, const std::string& s, int size, Vec2 anchor, Vec2 pos,
           Vec2 area, TextAnchor align = TextAnchor::MiddleCenter, Color c = style::kText) {
    // Every panel's title is bold, as in the menu.
    return style::label(parent, name, s, size, anchor, pos, area, align, c, name == "Title");
}

using Call = std::function<void(CanvasManager&)>;

// The handler keeps fn but no reference to the HUD being built; it asks for
// CanvasManager::instance on the click. A press when there is no manager does nothing. The
// button's object is returned so that callers can restyle its label, hide it or keep it in a
// manager field.
SceneObject& button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
                    Vec2 size, Call fn, Tone tone = Tone::Neutral, Icon icon = Icon::None) {
    SceneObject& o = style::button(parent, name, caption, anchor, pos, size, tone, icon);
    o.component<Button>()->onClick.add([fn = std::move(fn)] {
        if (CanvasManager* hud = CanvasManager::instance.get()) fn(*hud);
    });
    return o;
}

// The bar stretches over its track and is cut by the fill amount from the left, so at 0.25 the
// left quarter shows. It starts at 1, a full bar. The returned image is the bar and not the track,
// and pos counts from the middle of the parent's left edge.
UiImage& gauge(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
    SceneObject& back = node(parent, name + " Back", {0, 0.5f}, pos, size);
    back.addComponent<UiImage>(style::kTrack);
    SceneObject& bar = createObject(name, &back);
    bar.addComponent<UiRect>().stretch();
    UiImage& img = bar.addComponent<UiImage>(c);
    img.setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 1);
    return img;
}

// The round counterpart of gauge: one ring sprite used twice, as the track and as a coloured copy
// uncovered around the circle from the top. It starts at 0, so just the track shows until the
// returned image's fill is raised; at 0.5 half the ring is coloured.
UiImage& ring(SceneObject& parent, const std::string& name, Vec2 pos, float size, Color c) {
    SceneObject& back = node(parent, name + " Back", {0.5f, 0.5f}, pos, {size, size});
    back.addComponent<UiImage>(iconSprite(Icon::Ring), style::kTrack);
    SceneObject& o = createObject(name, &back);
    o.addComponent<UiRect>().stretch();
    UiImage& img = o.addComponent<UiImage>(iconSprite(Icon::Ring), c);
    img.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 0);
    return img;
}

// A key help row that names the keys the player bound, read each time it shows; a row
// whose keys are all the defaults keeps its own text (with the arrows beside the letters).
class BoundKeyLabel : public Component {
public:
    std::vector<std::string> actions;  // the riding actions the row names, in order
    std::string defaultText;
    std::string tail;  // what follows the bound keys, e.g. "  or  \u2191 \u2193"

    // One changed key is enough to rewrite the whole row: if Throttle was moved and Brake was not,
    // both current names are shown, joined by " / ", with the tail after them. An id without an
    // action entry does not count as moved. A key bound anew while the row is showing appears the
    // next time it is enabled.
    void onEnable() override {
        Text* t = object().component<Text>();
        if (!t) return;
        bool moved = false;
        std::string keys;
        for (const std::string& id : actions) {
            const Key k = KeyBindings::key(id);
            if (const KeyBindings::Action* a = KeyBindings::action(id); a && a->fallback != k) moved = true;
            keys += (keys.empty() ? "" : " / ") + KeyBindings::keyName(k);
        }
        t->text = moved ? keys + tail : defaultText;
    }
};

// The keys, one row each: the key in gold on the left, what it does on the right.
SceneObject& keyHelp(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 pivot, float width,
                     int size, bool title) {
    // Three tables share one index: these rows, and bound and tails in the loop below. A row added
    // or moved here must be added or moved in the other two as well, or a label gets another row's
    // keys or the index runs past their end.
    static const char* const rows[][2] = {
        {"W / S  or  \u2191 \u2193", "gas and brake"}, {"A / D  or  \u2190 \u2192", "steer"},
        {"Space", "hand brake"}, {"Shift", "nitro"}, {"C", "change the view"}, {"R", "reset the bike"},
        {"Esc", "pause"}};
    // The card's height follows from the text size and the number of rows. Size 20 with a title
    // gives row 29 and top 52, so 52 + 7 * 29 + 16 = 271. Size 15 without a title gives row 21.75
    // and top 12, so 12 + 152.25 + 12 = 176.25.
    const float row = float(size) * 1.45f, top = title ? float(size) * 2.6f : float(size) * 0.8f;
    const float height = top + row * float(std::size(rows)) + float(size) * 0.8f;
    SceneObject& card = style::node(parent, name, anchor, pos, {width, height}, pivot);
    card.addComponent<style::Face>(style::kCard).raycastTarget = false;
    if (title)
        text(card, "Title", "KEYS", style::kHeadingSize, {0.5f, 1}, {0, -float(size) * 1.4f}, {width, 40},
             TextAnchor::MiddleCenter, kGold)
            .bold = true;
    // The key column takes 44% of the width, 184.8 of 420. Both text areas are 16 narrower than
    // their columns and centred in them, so the keys end 8 before the split and the descriptions
    // begin 8 after it.
    const float split = width * 0.44f;
    for (size_t i = 0; i < std::size(rows); ++i) {
        // Offsets are negative because they count down from the card's top edge, and the half row
        // puts the text in the middle of its row. At size 20 with a title the first row lies at
        // -52 - 14.5 = -66.5 and the seventh at -52 - 188.5 = -240.5.
        const float y = -top - row * (float(i) + 0.5f);
        Text& key = text(card, std::string("Key ") + std::to_string(i + 1), rows[i][0], size, {0, 1},
                         {split * 0.5f, y}, {split - 16, row}, TextAnchor::MiddleRight, kGold);
        key.bold = true;
        static const std::vector<std::string> bound[] = {{"Throttle", "Brake"}, {"SteerLeft", "SteerRight"},
                                                         {"HandBrake"}, {"Nitro"}, {"Camera"}, {"Reset"}, {}};
        static const char* const tails[] = {"  or  \u2191 \u2193", "  or  \u2190 \u2192", "", "", "", "", ""};
        // "Esc" names no riding action, so its list is empty and the row keeps its fixed text. The
        // others get a component with copies of their entries, which rewrites the label when it is
        // enabled.
        if (!bound[i].empty()) {
            BoundKeyLabel& b = key.object().addComponent<BoundKeyLabel>();
            b.actions = bound[i];
            b.defaultText = rows[i][0];
            b.tail = tails[i];
        }
        text(card, std::string("Does ") + std::to_string(i + 1), rows[i][1], size, {0, 1},
             {split + (width - split) * 0.5f, y}, {width - split - 16, row}, TextAnchor::MiddleLeft);
    }
    return card;
}

// The running mission's strip is as tall as its text needs at the strip's width,
// with the checkpoint count on the right only while the count is shown.
class MissionStripLayout : public Component {
public:
    // kCount must fit the checkpoint text built with the strip: that text is 80 wide and centred
    // 45 from the right edge, half of kCount. Change the two together, or the mission text runs
    // under the count.
    static constexpr float kSide = 18, kCount = 90, kPad = 10, kMin = 52;
    Ref<Text> text;
    Ref<SceneObject> count;

    void onLateFrame() override {
        Text* t = text.get();
        UiRect* box = object().component<UiRect>();
        if (!t || !box) return;
        UiRect* area = t->object().component<UiRect>();
        const SceneObject* c = count.get();
        // The count's own active flag decides the right margin, so the text moves over as soon as
        // the count comes or goes. On a strip 580 wide the text gets 580 - 18 - 18 = 544, or 580 -
        // 18 - 90 = 472 beside the count.
        const float right = c && c->activeSelf() ? kCount : kSide;
        area->stretch(kSide, right, kPad, kPad);
        // Measuring the text is the costly part and it seldom changes: measured again
        // only when the text, its look or the width does.
        const float width = box->sizeDelta.x - kSide - right;
        // A property that changes the text's extent has to be both compared here and stored below,
        // or the strip keeps an outdated height after it changes. The first pass measures in any
        // case, because the remembered size and width start at -1.
        if (t->text != measuredText_ || t->fontSize != measuredSize_ || t->bold != measuredBold_ ||
            t->richText != measuredRich_ || t->wrap != measuredWrap_ || width != measuredWidth_) {
            measuredHeight_ = style::textExtent(*t, width).y;
            measuredText_ = t->text;
            measuredSize_ = t->fontSize;
            measuredBold_ = t->bold;
            measuredRich_ = t->richText;
            measuredWrap_ = t->wrap;
            measuredWidth_ = width;
        }
        // The height is rounded up, then gets the padding above and below and 4 to spare: 65.2
        // becomes 66 + 20 + 4 = 90. Up to 28 the result stays at kMin, 52. The strip's pivot is at
        // its top edge, so it grows downwards.
        box->sizeDelta.y = std::max(kMin, std::ceil(measuredHeight_) + 2 * kPad + 4);
    }

private:
    std::string measuredText_;
    int measuredSize_ = -1;
    bool measuredBold_ = false, measuredRich_ = false, measuredWrap_ = false;
    float measuredWidth_ = -1, measuredHeight_ = 0;
};

// The failure panel's card: the level as its banner named it, or the city
// mission and its task; hidden when the ride was neither.
class FailedCard : public Component {
public:
    Ref<SceneObject> card, retry, carryOn;
    Ref<UiImage> icon;
    Ref<Text> heading, detail;

    // Retry takes the whole row when there is no going on.
    void onLateFrame() override {
        // This is checked in each late frame and not just on enabling, because Continue can be
        // switched on or off while the panel is already showing.
        UiRect* r = retry ? retry->component<UiRect>() : nullptr;
        if (!r) return;
        const bool both = carryOn && carryOn->activeSelf();
        r->anchoredPosition.x = both ? -150.0f : 0.0f;
        // Side by side the buttons are 280 wide and 300 apart, which leaves a gap of 20. Alone,
        // Retry is 280 + 20 + 280 = 580 wide and centred, so it covers the same stretch.
        r->sizeDelta.x = both ? 280.0f : 580.0f;
    }

    // Reads the ride's state at the moment the panel is enabled, so the manager need not fill the
    // card. A level is tried first, then a city mission; if neither fits, the heading stays empty
    // and that hides the card.
    void onEnable() override {
        GameManager* gm = GameManager::instance.get();
        std::string head, body;
        Icon which = Icon::Flag;
        if (gm && describeLevel(*gm, head, body)) {
            // The sign depends on the wording of the heading: one that begins with "PARKING" gets
            // the parking sign, any other level heading the nitro sign. Changing that word in
            // describeLevel would change the icon without an error.
            which = head.rfind("PARKING", 0) == 0 ? Icon::Parking : Icon::Nitro;
        } else if (gm && gm->randomMission >= 0 && gm->randomMission < int(gm->allMissions.size()) &&
                   (gm->missionInProgress || GameManager::isCareerMode)) {
            // Missions count from 0 in the list and from 1 on the screen, so index 4 reads
            // "MISSION 5". The range test above protects the lookup below. An index left over with
            // no mission running, outside career mode, does not get here.
            head = "MISSION " + std::to_string(gm->randomMission + 1);
            body = gm->allMissions[size_t(gm->randomMission)].missionText;
        }
        // The component sits on the panel and not on this card, so it still runs at the next
        // failure after it has hidden the card.
        if (SceneObject* c = card.get()) c->setActive(!head.empty());
        if (Text* t = heading.get()) t->text = head;
        if (Text* t = detail.get()) t->text = body;
        if (UiImage* i = icon.get()) i->sprite = iconSprite(which);
    }
};

// A mark beside a text that goes when the text is empty (a balance of 0 shows no number).
class ShownWithText : public Component {
public:
    Ref<SceneObject> mark;
    // It sits on the text's object while the mark is a separate one, so hiding the mark does not
    // stop the check that brings it back. Without a Text on the object the mark stays hidden.
    void onLateFrame() override {
        const Text* t = object().component<Text>();
        if (SceneObject* m = mark.get()) m->setActive(t && !t->text.empty());
    }
};

// Returns a recipe and not an object: a call builds a fresh notification, so several can exist
// together and none exists before it is asked for. The new object has no parent and an empty text;
// the user of the template has to place and fill it.
Template notificationTemplate() {
    return []() -> SceneObject& {
        SceneObject& o = createObject("GameplayNotification");
        o.addComponent<UiRect>(Vec2(0.5f, 1), Vec2(0, 0), Vec2(360, 44));
        o.addComponent<style::Face>(style::toneColors(Tone::Go).face).sheen = false;
        SceneObject& label = createObject("Description", &o);
        label.addComponent<UiRect>().stretch();
        Text& t = label.addComponent<Text>("", 20, TextAnchor::MiddleCenter);
        t.bold = true;
        auto& n = o.addComponent<GameplayNotification>();
        n.NotificationDescriptionText = t;
        return o;
    };
}

}  // namespace

// The scene owns the tree; the caller gets a reference to the manager on its root object. The
// child names matter beyond this function where parts are looked up with findChild, so rename them
// with care.
CanvasManager& buildGameplayHud(const std::vector<Ref<SceneObject>>& gameplayRoots) {
    SceneObject& root = createObject("GameplayHUD");
    // The riding buttons stay off the focus ring, so arrows steer; the panels
    // that stop play have their own canvas, which the ring goes through.
    Canvas& rootCanvas = root.addComponent<Canvas>();
    // The lowest of the HUD's canvases. What hangs directly under the root, such as the warning,
    // the notifications and the marker's offer, is therefore drawn below an open panel.
    rootCanvas.sortingOrder = 6;
    rootCanvas.navigable = false;
    CanvasManager& hud = root.addComponent<CanvasManager>();
    // This assignment replaces the whole list, so it has to come before the riding info is
    // appended to it.
    hud.GameplayCanvas = gameplayRoots;

    // Riding info: coins, fuel, pause, timer, mission strip.
    SceneObject& info = createObject("GameplayInfo", &root);
    info.addComponent<UiRect>().stretch();
    hud.GameplayCanvas.push_back(info);

    // Top left, in the row of the buttons at the top right: fuel, then coins under it.
    SceneObject& fuel = box(info, "FuelBox", {0, 1}, {150, -45}, {270, 56});
    style::icon(fuel, "FuelIcon", Icon::Fuel, {0, 0.5f}, {24, 0}, 26, style::kFuel);
    text(fuel, "FuelLabel", "FUEL", style::kSmallSize, {0, 0.5f}, {66, 0}, {50, 40}, TextAnchor::MiddleLeft, style::kText)
        .bold = true;
    // Two bars share the tank's box: the main one at 7 with height 14 and the thinner 2x bar at
    // -12 with height 8, which leaves 8 between them. Both start full, as gauge sets them, until
    // the manager writes their fill.
    hud.fuelImageScale = gauge(fuel, "fuelImageScale", {180, 7}, {160, 14}, style::kFuel);
    hud.fuel2xImageScale = gauge(fuel, "fuel2xImageScale", {180, -12}, {160, 8}, style::kNitro);

    SceneObject& coins = box(info, "CoinBox", {0, 1}, {150, -108}, {270, 56});
    style::icon(coins, "CoinIcon", Icon::Coin, {0, 0.5f}, {24, 0}, 26, kGold);
    hud.totalScore = text(coins, "totalScore", "", 24, {0.5f, 0.5f}, {20, 0}, {200, 40}, TextAnchor::MiddleRight, kGold);
    hud.totalScore->bold = true;

    button(info, "PauseButton", "", {1, 1}, {-70, -112}, {70, 56}, [](CanvasManager& h) { h.GotoPausePanel(); },
           Tone::Neutral, Icon::Pause);
    SceneObject& missions = button(info, "selectMissionButton", "MISSIONS", {1, 1}, {-192, -112}, {150, 56},
                                   [](CanvasManager& h) { h.SelectMission(); }, Tone::Neutral, Icon::Flag);
    // Relies on style::button naming its caption object "Label". The result of the lookup is used
    // unchecked here and for the claim button, so that name and its Text must stay.
    missions.findChild("Label")->component<Text>()->fontSize = 18;
    missions.setActive(false);
    hud.selectMissionButton = missions;
    SceneObject& claim = button(info, "Claim5xRewardButton", "CLAIM 5X", {1, 1}, {-192, -176}, {150, 50},
                                [](CanvasManager& h) { h.Claim5xButtonFn(); }, Tone::Video, Icon::Video);
    claim.findChild("Label")->component<Text>()->fontSize = 18;
    claim.setActive(false);
    hud.Claim5xRewardButton = claim;

    // The radar, on the left between the coins and the steering buttons.
    SceneObject& radar = node(info, "Radar", {0, 1}, {110, -432}, {180, 180});
    // The radar is there to be looked at; presses go through it to whatever lies beneath.
    radar.addComponent<Radar>().raycastTarget = false;

    SceneObject& timerBox = box(info, "timerBg", {0.5f, 1}, {0, -112}, {150, 48});
    Text& timerText = text(timerBox, "TimerText", "Time", 26, {0.5f, 0.5f}, {0, 0}, {140, 40});
    // Ahead of or behind the ghost of the best ride, beside the timer while one rides
    // (under it would cover the road ahead, where the ghost rides).
    Text& ghostLive = text(timerBox, "GhostLiveText", "", 22, {1, 0.5f}, {62, 0}, {110, 30}, TextAnchor::MiddleLeft,
                           Color(0.7f, 0.85f, 1, 1));
    ghostLive.bold = true;
    ghostLive.object().setActive(false);
    // The text is a child of the timer's box, so it needs its own flag and the box to be active
    // before it can be seen.
    hud.GhostLiveText = ghostLive;
    timerText.bold = true;
    // The countdown runs beside its box: missions 5 to 7 count down with the box hidden.
    SceneObject& countdown = createObject("CountDownTimer", &root);
    // The text it writes to is inside the box, so with the box hidden the countdown goes on
    // unseen. Moving this component onto the box would tie the two together.
    countdown.addComponent<CountDownTimerScript>().timerText = timerText;
    timerBox.setActive(false);
    hud.timerBg = timerBox;

    // Under the timer, clear of the first ride's key help on the left and of the
    // buttons on the right; it grows down as the mission's text needs.
    SceneObject& strip = style::node(info, "missionStatusGamePlay", {0.5f, 1}, {0, -142}, {580, 52}, {0.5f, 1});
    strip.addComponent<style::Face>(kBox).sheen = false;
    SceneObject& stripText = style::fill(strip, "missionTextGamePlay");
    hud.missionTextGamePlay = stripText.addComponent<Text>("", 18, TextAnchor::MiddleCenter);
    hud.missionTextGamePlay->color = style::kText;
    hud.checkpointsCountText = text(strip, "checkpointsCountText", "0/0", 22, {1, 0.5f}, {-45, 0}, {80, 40},
                                    TextAnchor::MiddleCenter, kGold);
    hud.checkpointsCountText->bold = true;
    MissionStripLayout& fit = strip.addComponent<MissionStripLayout>();
    fit.text = *hud.missionTextGamePlay;
    // The layout needs the count's object and not its Text, since it asks whether the count is
    // active. The manager can switch the count alone and the strip follows.
    fit.count = hud.checkpointsCountText->object();
    strip.setActive(false);
    hud.missionStatusGamePlay = strip;

    // Placed under the root and not under the riding info, so notifications do not vanish when
    // that node is hidden.
    SceneObject& notes = node(root, "Notifications", {0.5f, 1}, {0, -240}, {400, 40});
    hud.notificationParent = notes;
    hud.gameplayNotificationTemplate = notificationTemplate();

    SceneObject& warning = box(root, "WarningPanel", {0.5f, 0.5f}, {0, 140}, {520, 56}, style::kWarning);
    hud.WarningText = text(warning, "WarningText", "", 22, {0.5f, 0.5f}, {0, 0}, {500, 50});
    auto& autoHide = warning.addComponent<AutoDisable>();
    autoHide.isWarningImage = true;
    autoHide.TimeToDisable = 3;
    warning.setActive(false);
    hud.WarningPanel = warning;

    // The marker's offer, in the look of the mission list's offer: what it pays and
    // the time it gives on a card each, and the start button where Accept is.
    SceneObject& start = box(root, "MissionStartPanel", {0.5f, 0.5f}, {0, 0}, {640, 300}, style::kSheet);
    hud.MissionTitle = text(start, "MissionTitle", "", 30, {0.5f, 1}, {0, -40}, {600, 44}, TextAnchor::MiddleCenter, kGold);
    hud.MissionTitle->bold = true;
    // shows is a reference to the manager's own field, so the assignment in the loop fills
    // hud.MissionReward and hud.MissionTime. With a plain Ref the loop would fill this local table
    // and leave both fields empty. Cards 230 wide at -125 and 125 have 20 between them.
    struct Row {
        const char *card, *value, *label;
        float x;
        Color colour;
        Ref<Text>& shows;
    } rows[] = {{"RewardCard", "MissionReward", "Reward", -125, kGold, hud.MissionReward},
                {"TimeCard", "MissionTime", "Time", 125, style::kText, hud.MissionTime}};
    for (Row& r : rows) {
        SceneObject& card = box(start, r.card, {0.5f, 0.5f}, {r.x, 12}, {230, 84}, style::kCard);
        card.component<style::Face>()->raycastTarget = false;
        r.shows = text(card, r.value, "", style::kHeadingSize, {0.5f, 0.5f}, {0, 12}, {220, 44}, TextAnchor::MiddleCenter,
                       r.colour);
        r.shows->bold = true;
        text(card, std::string(r.label) + "Label", r.label, style::kSmallSize, {0.5f, 0.5f}, {0, -24}, {220, 24},
             TextAnchor::MiddleCenter, style::kTextDim);
    }
    button(start, "StartMissionButton", "START", {0.5f, 0}, {0, 55}, {220, 62}, [](CanvasManager& h) { h.StartMissionButtonFn(); },
           Tone::Go, Icon::Play);
    start.setActive(false);
    hud.MissionStartPanel = start;

    // Panels that stop play, over everything above.
    SceneObject& panels = createObject("Panels", &root);
    panels.addComponent<UiRect>().stretch();
    panels.addComponent<Canvas>().sortingOrder = 8;

    SceneObject& list = sheet(panels, "selectMissionPanel");
    text(list, "Title", "CITY MISSIONS", 34, {0.5f, 1}, {0, -60}, {600, 50}, TextAnchor::MiddleCenter, kGold);
    auto& picker = list.addComponent<MissionPicker>();
    // Sixteen buttons in a grid of four by four: the remainder gives the column and the quotient
    // the row. For i = 6 that is column 2 and row 1, so x = -390 + 520 = 130 and y = 130 - 90 =
    // 40. The caption reads "MISSION 7" while the click selects index 6.
    for (int i = 0; i < 16; ++i) {
        const float x = -390 + float(i % 4) * 260, y = 130 - float(i / 4) * 90;
        SceneObject& b = button(list, "Mission " + std::to_string(i + 1), "MISSION " + std::to_string(i + 1), {0.5f, 0.5f},
                                {x, y}, {230, 70}, [i](CanvasManager& h) { h.SelectMission(i); }, Tone::Neutral, Icon::Flag);
        // kindIcons and clearedMarks are both filled in the order of this loop, so entry i belongs
        // to mission i in each. Skipping a button in one of them would shift the marks against the
        // missions.
        picker.kindIcons.push_back(*b.findChild("Icon")->component<UiImage>());
        // A cleared mission: a green tick in the corner.
        SceneObject& mark = box(b, "Cleared", {1, 1}, {-6, -6}, {28, 28}, style::kGood);
        // Half of the side of 28, which turns the square into a disc.
        mark.component<style::Face>()->radius = 14;
        // The mark and its tick lie over the button's corner, so they must let presses through or
        // that corner would not respond.
        mark.component<style::Face>()->raycastTarget = false;
        style::icon(mark, "Tick", Icon::Check, {0.5f, 0.5f}, {0, 0}, 20, Color::white()).raycastTarget = false;
        mark.setActive(false);
        picker.clearedMarks.push_back(mark);
    }
    button(list, "CloseMissionsButton", "CLOSE", {0.5f, 0}, {0, 60}, {220, 60}, [](CanvasManager& h) { h.DisableMissionsPanel(); });
    list.setActive(false);
    hud.selectMissionPanel = list;

    // Stored in order, so missionPanel[0] is the object "missionPanel0". The buttons of both
    // panels call the same two methods without saying which panel was pressed; the manager has to
    // know by itself which offer is open.
    for (int i = 0; i < 2; ++i) {
        SceneObject& offer = box(panels, "missionPanel" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {640, 300}, style::kSheet);
        text(offer, "Title", "MISSION", 30, {0.5f, 1}, {0, -40}, {600, 44}, TextAnchor::MiddleCenter, kGold);
        if (i == 0) {
            Text& t = text(offer, "missionText", "", 22, {0.5f, 0.5f}, {0, 20}, {580, 120});
            hud.missionText = t;
        }
        button(offer, "AcceptButton", "ACCEPT", {0.5f, 0}, {-130, 55}, {220, 62}, [](CanvasManager& h) { h.AcceptMission(); },
               Tone::Go, Icon::Play);
        button(offer, "CancelButton", "CANCEL", {0.5f, 0}, {130, 55}, {220, 62}, [](CanvasManager& h) { h.CancelMission(); },
               Tone::Stop);
        offer.setActive(false);
        hud.missionPanel.push_back(offer);
    }

    SceneObject& pause = sheet(panels, "pausePanel");
    text(pause, "Title", "PAUSED", style::kTitleSize, {0.5f, 1}, {0, -90}, {600, 60}, TextAnchor::MiddleCenter, kGold)
        .bold = true;
    struct Entry {
        const char* name;
        const char* caption;
        Icon icon;
        Tone tone;
        Call fn;
    };
    const Entry entries[] = {
        {"ResumeButton", "RESUME", Icon::Play, Tone::Primary, [](CanvasManager& h) { h.GotoGamePlay(); }},
        {"RestartButton", "RESTART", Icon::Reset, Tone::Neutral, [](CanvasManager& h) { h.RestartScene(); }},
        {"SettingsButton", "SETTINGS", Icon::Settings, Tone::Neutral, [](CanvasManager& h) { h.GotoSettingsPanel(); }},
        {"GarageButton", "GARAGE", Icon::Garage, Tone::Neutral, [](CanvasManager& h) { h.GotoGarage(); }},
        {"HomeButton", "HOME", Icon::Home, Tone::Neutral, [](CanvasManager& h) { h.GotoHome(); }},
    };
    float y = 150;
    for (const Entry& e : entries) {
        // The call is copied from the table into the button's handler, so the handler stays valid
        // after the table goes out of scope at the end of this function.
        button(pause, e.name, e.caption, {0.5f, 0.5f}, {-200, y}, {280, 62}, e.fn, e.tone, e.icon);
        // The entries stand at 150, 72, -6, -84 and -162. The value left after the loop, 150 - 5 *
        // 78 = -240, is the place of the cancel button, so another entry moves that button 78
        // further down.
        y -= 78;
    }
    // Only while a mission runs (the panel shows it then).
    hud.pauseCancelMissionButton = button(pause, "CancelMissionButton", "Cancel mission", {0.5f, 0.5f}, {-200, y}, {280, 62},
                                          [](CanvasManager& h) { h.CancelMissionFromPause(); }, Tone::Stop, Icon::Flag);
    hud.pauseCancelMissionButton->setActive(false);
    // With a centred pivot at x = 210 and a width of 420 the card runs from the middle of the
    // screen to 420. The column of buttons ends at -200 + 140 = -60, so the two do not touch.
    keyHelp(pause, "KeyHelp", {0.5f, 0.5f}, {210, -4}, {0.5f, 0.5f}, 420, 20, true);
    button(pause, "FreeCoinsButton", "FREE COINS", {1, 0}, {-140, 60}, {220, 56},
           [](CanvasManager& h) { h.OnClickFreeCoinsOnWatchVideo(); }, Tone::Video, Icon::Video);
    backscreenBanners(pause);
    pause.setActive(false);
    hud.pausePanel = pause;

    // Filled in by the settings of the pause panel.
    SceneObject& settings = sheet(panels, "settingsPanel");
    SettingsPanel& controls = buildSettingsControls(settings, true);
    // The controls' box is found by name, and without a child of that name nothing is scaled. The
    // Back button below hangs on the sheet and not on the box, so it keeps its full size.
    if (SceneObject* box = settings.findChild("Settings Box")) box->transform().setLocalScale(Vec3(0.9f, 0.9f, 1));
    hud.settings = controls;
    // The manager and the settings component refer to the same sliders and selection marks. The
    // references are taken once here, so controls that are built again later would have to be
    // assigned again too.
    hud.MusicSlider = controls.MusicSlider;
    hud.SoundSlider = controls.SoundSlider;
    hud.rightControlSelected = controls.rightControlSelected;
    hud.leftControlSelected = controls.leftControlSelected;
    button(settings, "SettingsBackButton", "BACK", {0.5f, 0}, {0, 40}, {220, 56}, [](CanvasManager& h) { h.BackToPausePanel(); },
           Tone::Neutral, Icon::Left);
    settings.setActive(false);
    hud.settingsPanel = settings;

    SceneObject& rate = sheet(panels, "rateUsPanel");
    text(rate, "Title", "ENJOYING THE RIDE? RATE US!", 40, {0.5f, 1}, {0, -110}, {900, 60}, TextAnchor::MiddleCenter, kGold);
    button(rate, "YesToRate", "YES", {0.5f, 0.5f}, {-150, -40}, {240, 62}, [](CanvasManager& h) { h.YesToRate(); });
    button(rate, "NotToRate", "NO", {0.5f, 0.5f}, {150, -40}, {240, 62}, [](CanvasManager& h) { h.NotToRate(); });
    rate.setActive(false);
    hud.rateUsPanel = rate;

    SceneObject& outOfFuel = sheet(panels, "fuelPanel");
    text(outOfFuel, "Title", "OUT OF FUEL", 40, {0.5f, 1}, {0, -110}, {600, 60}, TextAnchor::MiddleCenter, kGold);
    // The tank refills round the pump, then the ride goes on.
    SceneObject& tank = box(outOfFuel, "FuelCard", {0.5f, 0.5f}, {0, 50}, {260, 230}, style::kCard);
    tank.component<style::Face>()->raycastTarget = false;
    // The fill that shows the refill is this ring, which starts empty. The pump icon of 76 is
    // created after it and stands inside the ring of 180.
    hud.fuelIconImageScale = ring(tank, "fuelIconImageScale", {0, 0}, 180, style::kFuel);
    style::icon(tank, "FuelPump", Icon::Fuel, {0.5f, 0.5f}, {0, 0}, 76, style::kFuel);
    // The three buttons of this panel have a field each, so the manager can switch them one by
    // one. Continue goes straight back to the ride, while the two video buttons lead to the same
    // 2x step.
    hud.continueFuelButton = button(outOfFuel, "continueFuelButton", "CONTINUE", {0.5f, 0.5f}, {-150, -120}, {260, 64},
                                    [](CanvasManager& h) { h.GotoGamePlay(); }, Tone::Go, Icon::Play);
    hud.Get2xFuelButton = button(outOfFuel, "Get2xFuelButton", "2X FUEL", {0.5f, 0.5f}, {150, -120}, {260, 64},
                                 [](CanvasManager& h) { h.Goto2xFuelPanel(); }, Tone::Video, Icon::Video);
    hud.DoubleFuelButton = button(outOfFuel, "DoubleFuelButton", "WATCH: 2X FUEL", {0.5f, 0}, {0, 70}, {320, 60},
                                  [](CanvasManager& h) { h.Goto2xFuelPanel(); }, Tone::Video, Icon::Video);
    outOfFuel.setActive(false);
    hud.fuelPanel = outOfFuel;

    SceneObject& fuel2x = sheet(panels, "fuel2xPanel");
    fuel2x.setActive(false);
    hud.fuel2xPanel = fuel2x;

    // Result panels.
    const Tone kGo = Tone::Go, kVideo = Tone::Video;
    SceneObject& complete = sheet(panels, "missionCompletePanel");
    text(complete, "Title", "COMPLETE", style::kTitleSize, {0.5f, 1}, {0, -90}, {600, 60}, TextAnchor::MiddleCenter, kGold)
        .bold = true;
    box(complete, "RewardCard", {0.5f, 0.5f}, {0, 101}, {600, 270}, style::kCard).component<style::Face>()->raycastTarget =
        false;
    // The total under a rule, as on a bill.
    node(complete, "TotalRule", {0.5f, 0.5f}, {0, 64}, {540, 2}).addComponent<UiImage>(Color(1, 1, 1, 0.18f));
    // The table holds the addresses of the manager's fields and uses them twice: to store the new
    // Text and to recognise a line. The total's size and colour follow its field, so they stay
    // right if the order of the lines changes.
    struct Line {
        const char* label;
        Ref<Text>* field;
        const char* name;
    };
    const Line lines[] = {{"Level Reward", &hud.MissionRewardText, "MissionRewardText"},
                          {"Bonus", &hud.MissionBonusRewardText, "MissionBonusRewardText"},
                          {"Time Bonus", &hud.MissionTimeRewardtext, "MissionTimeRewardtext"},
                          {"Total", &hud.MissionTotalRewardText, "MissionTotalRewardText"}};
    float ly = 188;
    for (const Line& l : lines) {
        const bool total = l.field == &hud.MissionTotalRewardText;
        text(complete, std::string(l.name) + "Label", l.label, total ? 28 : 22, {0.5f, 0.5f}, {-150, ly}, {260, 40},
             TextAnchor::MiddleLeft);
        *l.field = text(complete, l.name, "", total ? 28 : 22, {0.5f, 0.5f}, {150, ly}, {260, 40},
                        TextAnchor::MiddleRight, total ? kGold : Color::white());
        // Traced through, the lines lie at 188, 142 and 96. After the time bonus ly drops by 46
        // and another 16, which puts the total at 34. The rule at 64 is then about halfway between
        // the last two; a line added here needs the rule moved.
        ly -= total ? 0 : 46;
        if (!total && l.field == &hud.MissionTimeRewardtext) ly -= 16;
    }
    // This ride's time, against the best and the medal times, at the foot of the card.
    hud.CompleteTimeText = text(complete, "CompleteTimeText", "", 22, {0.5f, 0.5f}, {-190, -8}, {180, 30},
                                TextAnchor::MiddleLeft);
    Text& newBest = text(complete, "NewBestText", "New best!", 22, {0.5f, 0.5f}, {-20, -8}, {150, 30},
                         TextAnchor::MiddleCenter, kGold);
    newBest.bold = true;
    newBest.object().setActive(false);
    // This field holds the object because the words are fixed and just the visibility changes.
    // GhostDiffText below holds the Text, whose words are written later and whose object also has
    // to be switched on.
    hud.NewBestText = newBest.object();
    medalBadges(complete, {0.5f, 0.5f}, {250, -8}, 30, hud.CompleteMedals);
    // Against the ghost of the best ride.
    Text& ghostDiff = text(complete, "GhostDiffText", "", 20, {0.5f, 0.5f}, {125, -8}, {160, 30}, TextAnchor::MiddleCenter,
                           Color(0.7f, 0.85f, 1, 1));
    ghostDiff.object().setActive(false);
    hud.GhostDiffText = ghostDiff;
    // Next and Continue stand at the same place and have the same size, so the manager must show
    // at most one of them; with both active they would lie on top of each other.
    hud.CompletePanel_NextButton = button(complete, "CompletePanel_NextButton", "NEXT", {0.5f, 0.5f}, {200, -90},
                                          {240, 62}, [](CanvasManager& h) { h.NextMissionButtonFn(); }, kGo, Icon::Play);
    hud.CompletePanel_ContinueButton = button(complete, "CompletePanel_ContinueButton", "CONTINUE", {0.5f, 0.5f},
                                              {200, -90}, {240, 62}, [](CanvasManager& h) { h.ContinueToGamePlay(); }, kGo, Icon::Play);
    // A blank caption leaves room beside the icon for the amount written in later.
    SceneObject& twice = button(complete, "CompletePanel_DoubleRewardButton", " ", {0.5f, 0.5f}, {-200, -90}, {300, 62},
                                [](CanvasManager& h) { h.Get2xCoins(); }, kVideo, Icon::Video);
    if (Text* caption = twice.findChild("Label")->component<Text>()) {
        caption->text = "";
        hud.DoubleCoinstext = *caption;
    }
    // The caption hangs on the button itself, above its top edge, so it comes and goes with the
    // button and needs no field of its own.
    text(twice, "DoubleRewardCaption", "WATCH A VIDEO: DOUBLE", style::kSmallSize + 2, {0.5f, 1}, {0, 18}, {300, 26})
        .bold = true;
    hud.CompletePanel_DoubleRewardButton = twice;
    // One object: a completion is doubled once.
    hud.DoubleCoinsButton = twice;
    button(complete, "RetryButton", "RETRY", {0.5f, 0.5f}, {-200, -180}, {240, 56}, [](CanvasManager& h) { h.RestartMission(); },
           Tone::Neutral, Icon::Reset);
    button(complete, "HomeButton", "HOME", {0.5f, 0.5f}, {0, -180}, {140, 56}, [](CanvasManager& h) { h.GotoHome(); },
           Tone::Neutral, Icon::Home);
    button(complete, "GarageButton", "GARAGE", {0.5f, 0.5f}, {200, -180}, {240, 56}, [](CanvasManager& h) { h.GotoGarage(); },
           Tone::Neutral, Icon::Garage);
    // The pointers lead to fields that were assigned above, so this loop has to stay behind those
    // assignments. Retry, Home and Garage are not in it and therefore show whenever the panel
    // does.
    for (auto* b : {&hud.CompletePanel_NextButton, &hud.CompletePanel_ContinueButton, &hud.CompletePanel_DoubleRewardButton})
        (*b)->setActive(false);
    backscreenBanners(complete);
    complete.setActive(false);
    hud.missionCompletePanel = complete;

    SceneObject& failed = sheet(panels, "missionFailedPanel");
    text(failed, "Title", "FAILED", style::kTitleSize, {0.5f, 1}, {0, -110}, {600, 60}, TextAnchor::MiddleCenter, style::kBad)
        .bold = true;
    // What was lost, so the panel reads as this ride's end and not a bare menu.
    SceneObject& lost = box(failed, "FailedCard", {0.5f, 0.5f}, {0, 110}, {640, 140}, style::kCard);
    lost.component<style::Face>()->raycastTarget = false;
    // Added to the panel so that enabling the panel fills the card. Its references are set one
    // after the other below, and it checks each before use, so it can run with some of them still
    // empty.
    FailedCard& card = failed.addComponent<FailedCard>();
    card.card = lost;
    card.icon = style::icon(lost, "FailedIcon", Icon::Flag, {0, 0.5f}, {62, 0}, 64, style::kBad);
    card.heading = text(lost, "FailedHeading", "", style::kSmallSize, {0, 1}, {370, -30}, {500, 26},
                        TextAnchor::MiddleLeft, kGold);
    card.heading->bold = true;
    card.detail = text(lost, "FailedDetail", "", style::kBodySize, {0, 0}, {370, 50}, {500, 76}, TextAnchor::MiddleLeft);
    // The place and width given here are those of the row with both buttons. FailedCard sets them
    // in each late frame, so a change to this layout must be made there as well.
    card.retry = button(failed, "RetryButton", "RETRY", {0.5f, 0.5f}, {-150, -40}, {280, 64},
                        [](CanvasManager& h) { h.RestartMission(); }, Tone::Primary, Icon::Reset);
    hud.FailedPanel_ContinueButton = button(failed, "FailedPanel_ContinueButton", "CONTINUE", {0.5f, 0.5f}, {150, -40},
                                            {280, 64}, [](CanvasManager& h) { h.ContinueFromFailedMenu(); }, kGo, Icon::Play);
    hud.FailedPanel_ContinueButton->setActive(false);
    // Has to follow the assignment of the manager's field, from which it copies. Both then name
    // the same button: the manager switches it and the card reads its state to size Retry.
    card.carryOn = hud.FailedPanel_ContinueButton;
    button(failed, "HomeButton", "HOME", {0.5f, 0.5f}, {-150, -124}, {280, 60}, [](CanvasManager& h) { h.GotoHome(); },
           Tone::Neutral, Icon::Home);
    button(failed, "GarageButton", "GARAGE", {0.5f, 0.5f}, {150, -124}, {280, 60}, [](CanvasManager& h) { h.GotoGarage(); },
           Tone::Neutral, Icon::Garage);
    backscreenBanners(failed);
    failed.setActive(false);
    hud.missionFailedPanel = failed;

    SceneObject& parked = box(panels, "ParkingImage", {0.5f, 0.5f}, {0, 120}, {420, 90}, Color(0.1f, 0.5f, 0.2f, 0.9f));
    text(parked, "Label", "PARKED!", 44, {0.5f, 0.5f}, {0, 0}, {400, 80});
    // The banner's end raises the confetti and the HUD's after-park step.
    parked.addComponent<ParkingAlertEvent>();
    // Switched off once its event component is in place, so the banner waits until the manager
    // shows it through ParkingImage.
    parked.setActive(false);
    hud.ParkingImage = parked;
    SceneObject& stars = sheet(panels, "StarsPanel", Color(0.03f, 0.04f, 0.07f, 0.6f));
    text(stars, "Title", "LEVEL COMPLETE", 44, {0.5f, 0.5f}, {0, 120}, {700, 60}, TextAnchor::MiddleCenter, kGold);
    // The stars stand at -170, 0 and 170. The middle one is larger, 130 against 100, and 20 higher
    // than its neighbours.
    for (int i = 0; i < 3; ++i)
        text(stars, "Star" + std::to_string(i + 1), "\u2605", i == 1 ? 130 : 100, {0.5f, 0.5f},
             {float(i - 1) * 170, i == 1 ? 0.0f : -20.0f}, {160, 160}, TextAnchor::MiddleCenter, kGold);
    stars.setActive(false);
    hud.StarsPanel = stars;
    // A clip the library does not have is left out, so WinSound can end up with two entries, one
    // or none. Code that picks a fanfare has to allow for an empty list.
    for (const char* n : {"winFanfare1", "winFanfare2"})
        if (AudioClipPtr c = ClipLibrary::get(n)) hud.WinSound.push_back(c);

    // Nearly opaque white over the whole screen. It is a sheet apart from the capture panel, so
    // the flash can be switched without showing the photo.
    SceneObject& flash = sheet(panels, "speedCameraPanel", Color(1, 1, 1, 0.85f));
    flash.setActive(false);
    hud.speedCameraPanel = flash;
    SceneObject& capture = sheet(panels, "SpeedCapturePanel");
    text(capture, "Title", "SPEED CAPTURED", 40, {0.5f, 1}, {0, -80}, {600, 60}, TextAnchor::MiddleCenter, kGold);
    // The photo in a print's white border.
    box(capture, "PhotoFrame", {0.5f, 0.5f}, {0, 62}, {472, 276}, Color(0.93f, 0.94f, 0.96f, 1))
        .component<style::Face>()
        ->radius = 4;
    // Same centre as the frame and 24 smaller both ways, 472 - 448 and 276 - 252, which leaves a
    // border of 12 all round. It is created after the frame so that it lies on top. 448 by 252 is
    // a 16:9 picture; another shape would stretch a photo taken in that ratio.
    SceneObject& photo = node(capture, "speedTrackerRawImage", {0.5f, 0.5f}, {0, 62}, {448, 252});
    hud.speedTrackerRawImage = photo.addComponent<RawImage>();
    // Under it, as wide as the print, the speed with its unit and what it pays, a card each.
    SceneObject& speedCard = box(capture, "SpeedCard", {0.5f, 0.5f}, {-121, -136}, {230, 84}, style::kCard);
    speedCard.component<style::Face>()->raycastTarget = false;
    hud.speedText = text(speedCard, "speedText", "", style::kHeadingSize, {0.5f, 0.5f}, {0, 12}, {220, 44});
    hud.speedText->bold = true;
    text(speedCard, "SpeedUnit", "km/h", style::kSmallSize, {0.5f, 0.5f}, {0, -24}, {220, 24}, TextAnchor::MiddleCenter,
         style::kTextDim);
    SceneObject& payCard = box(capture, "RewardCard", {0.5f, 0.5f}, {121, -136}, {230, 84}, style::kCard);
    payCard.component<style::Face>()->raycastTarget = false;
    hud.SpeedCaptureRewardText = text(payCard, "SpeedCaptureRewardText", "", style::kHeadingSize, {0.5f, 0.5f}, {0, 12},
                                      {220, 44}, TextAnchor::MiddleCenter, kGold);
    hud.SpeedCaptureRewardText->bold = true;
    text(payCard, "RewardLabel", "Reward", style::kSmallSize, {0.5f, 0.5f}, {0, -24}, {220, 24}, TextAnchor::MiddleCenter,
         style::kTextDim);
    button(capture, "SpeedCaptureDoubleButton", "DOUBLE IT", {0.5f, 0}, {-150, 70}, {260, 64},
           [](CanvasManager& h) { h.SpeedCaptureDoubleRewardButtonFn(); }, Tone::Video, Icon::Video);
    button(capture, "SpeedCaptureNoThanksButton", "NO THANKS", {0.5f, 0}, {150, 70}, {260, 64},
           [](CanvasManager& h) { h.SpeedCaptureNoThanksButtonFn(); });
    capture.setActive(false);
    hud.SpeedCapturePanel = capture;

    // The coins shown over the panels.
    SceneObject& overlay = createObject("CoinsOverPanels", &root);
    overlay.addComponent<UiRect>().stretch();
    // Above the panels at 8, so the balance can be seen while one is open, and below the loading
    // screen at 20, which covers it.
    overlay.addComponent<Canvas>().sortingOrder = 9;
    SceneObject& back = box(overlay, "scoreInBg", {1, 1}, {-150, -40}, {260, 50});
    back.setActive(false);
    // The backdrop and the amount are siblings with separate fields, so hiding this box does not
    // hide the number.
    hud.scoreInBg = back;
    // The coin mark travels with the amount, so it shows whenever the amount does.
    hud.totalScoreInBg = text(overlay, "totalScoreInBg", "", 26, {1, 1}, {-130, -40}, {200, 46}, TextAnchor::MiddleLeft, kGold);
    hud.totalScoreInBg->bold = true;
    UiImage& coin = style::icon(hud.totalScoreInBg->object(), "CoinIcon", Icon::Coin, {0, 0.5f}, {-24, 0}, 28, kGold);
    // The coin is a child of the text and lies 24 before its left edge. The component goes on the
    // text's object, so it keeps running while the coin is hidden.
    hud.totalScoreInBg->object().addComponent<ShownWithText>().mark = coin.object();

    // The key help over the scene on the first ride; clear of the pads of both
    // hand layouts and of the boxes at the top left.
    SceneObject& firstHelp = keyHelp(info, "FirstRideKeyHelp", {0, 1}, {16, -146}, {0, 1}, 330, 15, false);
    firstHelp.setActive(false);
    // The helper lives on the root because the card starts switched off, and a component on a
    // hidden object could not bring it up.
    FirstRideHelp& helper = root.addComponent<FirstRideHelp>();
    helper.card = firstHelp;

    // Which level this is, for a moment at its start.
    SceneObject& banner = box(root, "LevelBanner", {0.5f, 1}, {0, -200}, {560, 96});
    // The banner lies over the middle of the riding view, so it must not catch presses meant for
    // what is beneath it.
    banner.component<style::Face>()->raycastTarget = false;
    // On the root for the same reason as the first-ride helper: its banner begins hidden.
    LevelBanner& identity = root.addComponent<LevelBanner>();
    identity.banner = banner;
    identity.modeLine = text(banner, "LevelMode", "", style::kSmallSize, {0.5f, 1}, {0, -22}, {540, 26},
                             TextAnchor::MiddleCenter, kGold);
    identity.modeLine->bold = true;
    identity.nameLine = text(banner, "LevelName", "", style::kHeadingSize + 4, {0.5f, 0}, {0, 32}, {540, 48});
    identity.nameLine->bold = true;
    banner.setActive(false);

    SceneObject& loading = createObject("loadingPanel", &root);
    loading.addComponent<UiRect>().stretch();
    // The highest canvas of this HUD, so it covers the riding info, the panels and the coins
    // together. The consent form and the ad overlay still come above it.
    loading.addComponent<Canvas>().sortingOrder = 20;
    // The panel is opaque and takes presses, so nothing beneath it in the HUD can be seen or
    // pressed while it is up.
    loading.addComponent<Panel>(Color(0.02f, 0.02f, 0.04f, 1)).raycastTarget = true;
    text(loading, "Label", "LOADING", 36, {0.5f, 0.5f}, {0, -130}, {400, 50});
    // The stored image is the coloured ring, empty at first; its fill amount is what can show
    // progress.
    hud.loadingIcon = ring(loading, "loadingIcon", {0, 20}, 160, kGold);
    loading.setActive(false);
    hud.loadingPanel = loading;
    return hud;
}

}  // namespace qf::content
