/*
 * Builds the whole riding HUD as a tree of objects and fills the fields of one CanvasManager with
 * references to the parts it has to change later. Buttons carry small callbacks that find the live
 * CanvasManager when pressed and call one of its methods, so the layout is here and the behaviour
 * there. Layers come from nested canvases: riding info at 6, panels that stop play at 8, the coin
 * total at 9 and the loading screen at 20. Nearly all panels are built active, filled, then
 * switched off and stored.
 */
#include "content/GameplayHud.h"

#include <functional>
#include <memory>
#include <string>

#include "content/MenuScene.h"
#include "content/PromoBanners.h"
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
#include "ui/GameplayNotification.h"
#include "ui/SettingsPanel.h"

namespace qf::content {
namespace {

const Color kBox{0.06f, 0.08f, 0.12f, 0.78f};
const Color kSheet{0.03f, 0.04f, 0.07f, 0.86f};
const Color kButton{0.16f, 0.42f, 0.78f, 0.95f};
const Color kGold{1.0f, 0.82f, 0.25f, 1};

// The anchor is a fraction of the parent, with (0, 0) at the bottom left and (1, 1) at the top
// right, and pos is the offset from it. The layout numbers work out with pos as the rect's centre:
// a 70 wide button at x -70 from the right edge spans -105 to -35.
SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size);
    return o;
}

// A fixed-size panel that takes pointer hits within its own area only, unlike sheet(), which
// covers its whole parent.
SceneObject& box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color c = kBox) {
    SceneObject& o = node(parent, name, anchor, pos, size);
    o.addComponent<Panel>(c).raycastTarget = true;
    return o;
}

// A panel over the whole screen that stops the pointer reaching the controls.
SceneObject& sheet(SceneObject& parent, const std::string& name, Color c = kSheet) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>().stretch();
    o.addComponent<Panel>(c).raycastTarget = true;
    return o;
}

// The area is the rect the text is aligned in, so for left or right alignment it decides where the
// line begins or ends, not just how much room it has.
Text& text(SceneObject& parent, const std::string& name, const std::string& s, int size, Vec2 anchor, Vec2 pos,
           Vec2 area, TextAnchor align = TextAnchor::MiddleCenter, Color c = Color::white()) {
    SceneObject& o = node(parent, name, anchor, pos, area);
    Text& t = o.addComponent<Text>(s, size, align);
    t.color = c;
    return t;
}

using Call = std::function<void(CanvasManager&)>;

// Returns the object rather than the Button, because callers mostly show, hide or store it. The
// caption child must keep the name "Label": the double reward button further down is searched for
// it.
SceneObject& button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
                    Vec2 size, Call fn, Color c = kButton) {
    SceneObject& o = node(parent, name, anchor, pos, size);
    o.addComponent<UiImage>(c);
    SceneObject& label = createObject("Label", &o);
    label.addComponent<UiRect>().stretch();
    Text& t = label.addComponent<Text>(caption, 20, TextAnchor::MiddleCenter);
    t.bold = true;
    // The callback owns its copy of fn and holds no reference to a HUD. The manager is looked up
    // at each press, and with none alive the press is ignored.
    o.addComponent<Button>().onClick.add([fn = std::move(fn)] {
        if (CanvasManager* hud = CanvasManager::instance.get()) fn(*hud);
    });
    return o;
}

// Makes two images: a dim back with the fixed size and a coloured bar stretched over it. The bar
// is returned, so changing its fill leaves the back visible as the empty part. It starts full, at
// 1.
UiImage& gauge(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
    SceneObject& back = node(parent, name + " Back", {0, 0.5f}, pos, size);
    back.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
    SceneObject& bar = createObject(name, &back);
    bar.addComponent<UiRect>().stretch();
    UiImage& img = bar.addComponent<UiImage>(c);
    img.setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 1);
    return img;
}

// Built like gauge(), but it fills around a circle from the top and starts empty, at 0. It serves
// both the out-of-fuel icon and the loading icon.
UiImage& ring(SceneObject& parent, const std::string& name, Vec2 pos, float size, Color c) {
    SceneObject& back = node(parent, name + " Back", {0.5f, 0.5f}, pos, {size, size});
    back.addComponent<UiImage>(Color(1, 1, 1, 0.12f));
    SceneObject& o = createObject(name, &back);
    o.addComponent<UiRect>().stretch();
    UiImage& img = o.addComponent<UiImage>(c);
    img.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 0);
    return img;
}

Template notificationTemplate() {
    // A template is a function that builds a fresh object on each call, so nothing is created
    // until a notification is wanted. The return type must be spelled out: a deduced one would
    // drop the reference and try to return a copy. The object is made without a parent; the caller
    // has to place it.
    return []() -> SceneObject& {
        SceneObject& o = createObject("GameplayNotification");
        o.addComponent<UiRect>(Vec2(0.5f, 1), Vec2(0, 0), Vec2(360, 44));
        o.addComponent<UiImage>(Color(0.1f, 0.45f, 0.2f, 0.85f));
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

// Adds the manager to the root first, so that each section below can store its parts in it as they
// are made. The returned reference is to a component of the "GameplayHUD" object and is valid only
// as long as that object lives.
CanvasManager& buildGameplayHud(const std::vector<Ref<SceneObject>>& gameplayRoots) {
    SceneObject& root = createObject("GameplayHUD");
    root.addComponent<Canvas>().sortingOrder = 6;
    CanvasManager& hud = root.addComponent<CanvasManager>();
    // The assignment replaces the list, so it must come before the riding info is appended below.
    // After that the info is the last entry, behind the roots passed in.
    hud.GameplayCanvas = gameplayRoots;

    // Riding info: coins, fuel, pause, timer, mission strip.
    SceneObject& info = createObject("GameplayInfo", &root);
    info.addComponent<UiRect>().stretch();
    hud.GameplayCanvas.push_back(info);

    // Both boxes hang from the top left corner. The fuel box below spans x 16 to 276 and this one
    // 300 to 540, which leaves 24 between them; widening either means moving the other.
    SceneObject& coins = box(info, "CoinBox", {0, 1}, {420, -110}, {240, 64});
    text(coins, "CoinIcon", "COINS", 14, {0, 0.5f}, {36, 0}, {60, 40}, TextAnchor::MiddleCenter, kGold);
    hud.totalScore = text(coins, "totalScore", "", 24, {0.5f, 0.5f}, {24, 0}, {170, 40}, TextAnchor::MiddleRight, kGold);

    SceneObject& fuel = box(info, "FuelBox", {0, 1}, {146, -110}, {260, 64});
    text(fuel, "FuelLabel", "FUEL", 16, {0, 0.5f}, {30, 0}, {56, 40});
    // The two bars are stacked in one box 64 high: this one covers y 2 to 18 above the middle, the
    // second -17 to -7 below it.
    hud.fuelImageScale = gauge(fuel, "fuelImageScale", {160, 10}, {180, 16}, Color(0.3f, 0.85f, 0.3f, 1));
    hud.fuel2xImageScale = gauge(fuel, "fuel2xImageScale", {160, -12}, {180, 10}, Color(0.3f, 0.6f, 1, 1));

    button(info, "PauseButton", "II", {1, 1}, {-70, -112}, {70, 56}, [](CanvasManager& h) { h.GotoPausePanel(); });
    SceneObject& missions = button(info, "selectMissionButton", "MISSIONS", {1, 1}, {-180, -112}, {130, 56},
                                   [](CanvasManager& h) { h.SelectMission(); });
    // button() returns an active object, so one that is to start hidden is switched off here. The
    // stored reference is what lets the manager show it again.
    missions.setActive(false);
    hud.selectMissionButton = missions;
    // Sits right under the missions button: the centres are 64 apart and the half heights 28 and
    // 25, so 11 remain between them.
    SceneObject& claim = button(info, "Claim5xRewardButton", "CLAIM 5X", {1, 1}, {-180, -176}, {130, 50},
                                [](CanvasManager& h) { h.Claim5xButtonFn(); }, Color(0.85f, 0.55f, 0.1f, 0.95f));
    claim.setActive(false);
    hud.Claim5xRewardButton = claim;

    SceneObject& timerBox = box(info, "timerBg", {0.5f, 1}, {0, -112}, {150, 48});
    Text& timerText = text(timerBox, "TimerText", "Time", 26, {0.5f, 0.5f}, {0, 0}, {140, 40});
    timerText.bold = true;
    // The countdown runs beside its box: missions 5 to 7 count down with the box hidden.
    SceneObject& countdown = createObject("CountDownTimer", &root);
    // Writes into the text inside the box although it is no child of it, so hiding the box hides
    // the digits without switching off this object.
    countdown.addComponent<CountDownTimerScript>().timerText = timerText;
    timerBox.setActive(false);
    hud.timerBg = timerBox;

    SceneObject& strip = box(info, "missionStatusGamePlay", {0.5f, 1}, {0, -170}, {560, 52});
    // The strip is 560 wide. This text covers 10 to 470 and the counter beside it 475 to 555, so
    // there is little room to enlarge either.
    hud.missionTextGamePlay = text(strip, "missionTextGamePlay", "", 18, {0.5f, 0.5f}, {-40, 0}, {460, 48});
    hud.checkpointsCountText = text(strip, "checkpointsCountText", "0/0", 20, {1, 0.5f}, {-45, 0}, {80, 48});
    strip.setActive(false);
    hud.missionStatusGamePlay = strip;

    // A child of the root, not of the riding info, so hiding the info does not hide the
    // notifications placed here. The warning panel below is attached in the same way.
    SceneObject& notes = node(root, "Notifications", {0.5f, 1}, {0, -240}, {400, 40});
    hud.notificationParent = notes;
    hud.gameplayNotificationTemplate = notificationTemplate();

    SceneObject& warning = box(root, "WarningPanel", {0.5f, 0.5f}, {0, 140}, {520, 56}, Color(0.6f, 0.1f, 0.08f, 0.9f));
    hud.WarningText = text(warning, "WarningText", "", 22, {0.5f, 0.5f}, {0, 0}, {500, 50});
    // The component sits on the panel itself, and both its fields are set before the panel is
    // switched off.
    auto& autoHide = warning.addComponent<AutoDisable>();
    autoHide.isWarningImage = true;
    autoHide.TimeToDisable = 3;
    warning.setActive(false);
    hud.WarningPanel = warning;

    // The marker's offer.
    SceneObject& start = box(root, "MissionStartPanel", {1, 0.5f}, {-220, 60}, {380, 250}, kSheet);
    hud.MissionTitle = text(start, "MissionTitle", "", 26, {0.5f, 1}, {0, -30}, {360, 40}, TextAnchor::MiddleCenter, kGold);
    text(start, "RewardLabel", "Reward", 18, {0, 1}, {80, -85}, {130, 34}, TextAnchor::MiddleLeft);
    hud.MissionReward = text(start, "MissionReward", "", 20, {1, 1}, {-100, -85}, {170, 34}, TextAnchor::MiddleRight);
    text(start, "TimeLabel", "Time", 18, {0, 1}, {80, -125}, {130, 34}, TextAnchor::MiddleLeft);
    hud.MissionTime = text(start, "MissionTime", "", 20, {1, 1}, {-100, -125}, {170, 34}, TextAnchor::MiddleRight);
    button(start, "StartMissionButton", "START", {0.5f, 0}, {0, 45}, {200, 56}, [](CanvasManager& h) { h.StartMissionButtonFn(); });
    start.setActive(false);
    hud.MissionStartPanel = start;

    // Panels that stop play, over everything above.
    SceneObject& panels = createObject("Panels", &root);
    panels.addComponent<UiRect>().stretch();
    // A nested canvas with a higher order than the root's 6, so whatever is added under it shows
    // over the riding info.
    panels.addComponent<Canvas>().sortingOrder = 8;

    SceneObject& list = sheet(panels, "selectMissionPanel");
    text(list, "Title", "CITY MISSIONS", 34, {0.5f, 1}, {0, -60}, {600, 50}, TextAnchor::MiddleCenter, kGold);
    for (int i = 0; i < 16; ++i) {
        // Four columns and four rows, filled row by row. The division i / 4 is done on integers
        // before the cast, which gives the row: i = 5 lands in column 1, row 1, at x -130, y 40,
        // and i = 15 at x 390, y -140. Steps of 260 and 90 leave gaps of 30 and 20 around the 230
        // by 70 buttons.
        const float x = -390 + float(i % 4) * 260, y = 130 - float(i / 4) * 90;
        button(list, "Mission " + std::to_string(i + 1), "MISSION " + std::to_string(i + 1), {0.5f, 0.5f}, {x, y},
               {230, 70}, [i](CanvasManager& h) { h.SelectMission(i); });
    }
    button(list, "CloseMissionsButton", "CLOSE", {0.5f, 0}, {0, 60}, {200, 56}, [](CanvasManager& h) { h.DisableMissionsPanel(); });
    list.setActive(false);
    hud.selectMissionPanel = list;

    // The two offers fill the same spot and share their callbacks. Only the first has a mission
    // text the manager can write to, and the order of missionPanel follows i, so index 0 is the
    // one with the text.
    for (int i = 0; i < 2; ++i) {
        SceneObject& offer = box(panels, "missionPanel" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {640, 300}, kSheet);
        text(offer, "Title", "MISSION", 30, {0.5f, 1}, {0, -40}, {600, 44}, TextAnchor::MiddleCenter, kGold);
        if (i == 0) {
            Text& t = text(offer, "missionText", "", 22, {0.5f, 0.5f}, {0, 20}, {580, 120});
            hud.missionText = t;
        }
        button(offer, "AcceptButton", "ACCEPT", {0.5f, 0}, {-120, 55}, {200, 60}, [](CanvasManager& h) { h.AcceptMission(); });
        button(offer, "CancelButton", "CANCEL", {0.5f, 0}, {120, 55}, {200, 60}, [](CanvasManager& h) { h.CancelMission(); },
               Color(0.55f, 0.2f, 0.2f, 0.95f));
        offer.setActive(false);
        hud.missionPanel.push_back(offer);
    }

    SceneObject& pause = sheet(panels, "pausePanel");
    text(pause, "Title", "PAUSED", 44, {0.5f, 1}, {0, -110}, {600, 60}, TextAnchor::MiddleCenter, kGold);
    // One row of the pause menu. The table order is the order on screen from top to bottom, so a
    // new entry only needs a new row.
    struct Entry {
        const char* name;
        const char* caption;
        Call fn;
    };
    const Entry entries[] = {
        {"ResumeButton", "RESUME", [](CanvasManager& h) { h.GotoGamePlay(); }},
        {"RestartButton", "RESTART", [](CanvasManager& h) { h.RestartScene(); }},
        {"SettingsButton", "SETTINGS", [](CanvasManager& h) { h.GotoSettingsPanel(); }},
        {"GarageButton", "GARAGE", [](CanvasManager& h) { h.GotoGarage(); }},
        {"HomeButton", "HOME", [](CanvasManager& h) { h.GotoHome(); }},
    };
    // Buttons are 62 high and 78 apart, leaving 16 between them; the five entries run from y 130
    // down to -182. A sixth would land at -260.
    float y = 130;
    for (const Entry& e : entries) {
        button(pause, e.name, e.caption, {0.5f, 0.5f}, {0, y}, {280, 62}, e.fn);
        y -= 78;
    }
    button(pause, "FreeCoinsButton", "FREE COINS", {1, 0}, {-140, 60}, {220, 56},
           [](CanvasManager& h) { h.OnClickFreeCoinsOnWatchVideo(); }, Color(0.85f, 0.55f, 0.1f, 0.95f));
    backscreenBanners(pause);
    pause.setActive(false);
    hud.pausePanel = pause;

    // Filled in by the settings of the pause panel.
    SceneObject& settings = sheet(panels, "settingsPanel");
    // Builds the controls into the sheet and returns the component that holds them. It has to run
    // before the lines below, which look up its box and copy its fields.
    SettingsPanel& controls = buildSettingsControls(settings, true);
    // Within this if, box names the found child and hides the box() helper. If no child has that
    // name, the controls keep their full size.
    if (SceneObject* box = settings.findChild("Settings Box")) box->transform().setLocalScale(Vec3(0.9f, 0.9f, 1));
    hud.settings = controls;
    // The manager gets the same sliders and control-side markers as the settings component, so
    // both work on one set of controls rather than on copies.
    hud.MusicSlider = controls.MusicSlider;
    hud.SoundSlider = controls.SoundSlider;
    hud.rightControlSelected = controls.rightControlSelected;
    hud.leftControlSelected = controls.leftControlSelected;
    button(settings, "SettingsBackButton", "BACK", {0.5f, 0}, {0, 40}, {220, 56}, [](CanvasManager& h) { h.BackToPausePanel(); });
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
    hud.fuelIconImageScale = ring(outOfFuel, "fuelIconImageScale", {0, 40}, 150, Color(0.3f, 0.85f, 0.3f, 1));
    // Continuing here calls the same method as RESUME in the pause menu. The next two buttons also
    // share a call, Goto2xFuelPanel, but are separate objects with separate fields, so each can be
    // shown or hidden without the other.
    hud.continueFuelButton = button(outOfFuel, "continueFuelButton", "CONTINUE", {0.5f, 0.5f}, {-150, -120}, {240, 62},
                                    [](CanvasManager& h) { h.GotoGamePlay(); });
    hud.Get2xFuelButton = button(outOfFuel, "Get2xFuelButton", "2X FUEL", {0.5f, 0.5f}, {150, -120}, {240, 62},
                                 [](CanvasManager& h) { h.Goto2xFuelPanel(); }, Color(0.85f, 0.55f, 0.1f, 0.95f));
    hud.DoubleFuelButton = button(outOfFuel, "DoubleFuelButton", "WATCH: 2X FUEL", {0.5f, 0}, {0, 70}, {300, 56},
                                  [](CanvasManager& h) { h.Goto2xFuelPanel(); }, Color(0.85f, 0.55f, 0.1f, 0.95f));
    outOfFuel.setActive(false);
    hud.fuelPanel = outOfFuel;

    SceneObject& fuel2x = sheet(panels, "fuel2xPanel");
    fuel2x.setActive(false);
    hud.fuel2xPanel = fuel2x;

    // Result panels.
    const Color kGo(0.2f, 0.62f, 0.28f, 0.95f), kVideo(0.85f, 0.55f, 0.1f, 0.95f);
    SceneObject& complete = sheet(panels, "missionCompletePanel");
    text(complete, "Title", "COMPLETE", 44, {0.5f, 1}, {0, -90}, {600, 60}, TextAnchor::MiddleCenter, kGold);
    // One line of the reward list. The field points at the manager's own reference, so the loop
    // can create the value text and store it there in one step; hud must therefore outlive the
    // table.
    struct Line {
        const char* label;
        Ref<Text>* field;
        const char* name;
    };
    const Line lines[] = {{"Level Reward", &hud.MissionRewardText, "MissionRewardText"},
                          {"Bonus", &hud.MissionBonusRewardText, "MissionBonusRewardText"},
                          {"Time Bonus", &hud.MissionTimeRewardtext, "MissionTimeRewardtext"},
                          {"Total", &hud.MissionTotalRewardText, "MissionTotalRewardText"}};
    float ly = 150;
    for (const Line& l : lines) {
        // The total is recognised by the field it fills, not by its caption or place, so rewording
        // the labels is harmless. It gets the larger size and the gold colour.
        const bool total = l.field == &hud.MissionTotalRewardText;
        text(complete, std::string(l.name) + "Label", l.label, total ? 28 : 22, {0.5f, 0.5f}, {-150, ly}, {260, 40},
             TextAnchor::MiddleLeft);
        *l.field = text(complete, l.name, "", total ? 28 : 22, {0.5f, 0.5f}, {150, ly}, {260, 40},
                        TextAnchor::MiddleRight, total ? kGold : Color::white());
        // The rows land at y 150, 102 and 54. After the time bonus another 10 is taken off, which
        // sets the total apart at -4 instead of 6. Nothing follows the total, so it moves ly no
        // further.
        ly -= total ? 0 : 48;
        if (!total && l.field == &hud.MissionTimeRewardtext) ly -= 10;
    }
    // NEXT and CONTINUE have the same place and size, so showing both would put one on top of the
    // other. Both start hidden, and the manager holds a field for each.
    hud.CompletePanel_NextButton = button(complete, "CompletePanel_NextButton", "NEXT", {0.5f, 0.5f}, {200, -90},
                                          {240, 62}, [](CanvasManager& h) { h.NextMissionButtonFn(); }, kGo);
    hud.CompletePanel_ContinueButton = button(complete, "CompletePanel_ContinueButton", "CONTINUE", {0.5f, 0.5f},
                                              {200, -90}, {240, 62}, [](CanvasManager& h) { h.ContinueToGamePlay(); }, kGo);
    SceneObject& twice = button(complete, "CompletePanel_DoubleRewardButton", "", {0.5f, 0.5f}, {-200, -90}, {300, 62},
                                [](CanvasManager& h) { h.Get2xCoins(); }, kVideo);
    // The child is used without a null check because button() has just created it. Its text is
    // kept in DoubleCoinstext, so the manager can write on the button itself.
    if (Text* caption = twice.findChild("Label")->component<Text>()) {
        caption->text = "";
        hud.DoubleCoinstext = *caption;
    }
    // A separate text on the button's top edge, so it stays when the label below it changes. As a
    // child of the button it is shown and hidden with it.
    text(twice, "DoubleRewardCaption", "WATCH A VIDEO: DOUBLE", 15, {0.5f, 1}, {0, 16}, {300, 24});
    hud.CompletePanel_DoubleRewardButton = twice;
    // One object: a completion is doubled once.
    hud.DoubleCoinsButton = twice;
    button(complete, "RetryButton", "RETRY", {0.5f, 0.5f}, {-200, -180}, {240, 56}, [](CanvasManager& h) { h.RestartMission(); });
    button(complete, "HomeButton", "HOME", {0.5f, 0.5f}, {0, -180}, {140, 56}, [](CanvasManager& h) { h.GotoHome(); });
    button(complete, "GarageButton", "GARAGE", {0.5f, 0.5f}, {200, -180}, {240, 56}, [](CanvasManager& h) { h.GotoGarage(); });
    // Loops over the addresses of the fields, which works only while all three have the same type.
    // It must come after the assignments above, since it follows each reference.
    for (auto* b : {&hud.CompletePanel_NextButton, &hud.CompletePanel_ContinueButton, &hud.CompletePanel_DoubleRewardButton})
        (*b)->setActive(false);
    backscreenBanners(complete);
    complete.setActive(false);
    hud.missionCompletePanel = complete;

    SceneObject& failed = sheet(panels, "missionFailedPanel");
    text(failed, "Title", "FAILED", 44, {0.5f, 1}, {0, -110}, {600, 60}, TextAnchor::MiddleCenter, Color(1, 0.4f, 0.3f, 1));
    button(failed, "RetryButton", "RETRY", {0.5f, 0.5f}, {-150, 10}, {240, 62}, [](CanvasManager& h) { h.RestartMission(); });
    hud.FailedPanel_ContinueButton = button(failed, "FailedPanel_ContinueButton", "CONTINUE", {0.5f, 0.5f}, {150, 10},
                                            {240, 62}, [](CanvasManager& h) { h.ContinueFromFailedMenu(); }, kGo);
    // Unlike RETRY, HOME and GARAGE on this panel, which are usable whenever it is shown, this one
    // has to be switched on separately.
    hud.FailedPanel_ContinueButton->setActive(false);
    button(failed, "HomeButton", "HOME", {0.5f, 0.5f}, {-150, -80}, {240, 62}, [](CanvasManager& h) { h.GotoHome(); });
    button(failed, "GarageButton", "GARAGE", {0.5f, 0.5f}, {150, -80}, {240, 62}, [](CanvasManager& h) { h.GotoGarage(); });
    backscreenBanners(failed);
    failed.setActive(false);
    hud.missionFailedPanel = failed;

    SceneObject& parked = box(panels, "ParkingImage", {0.5f, 0.5f}, {0, 120}, {420, 90}, Color(0.1f, 0.5f, 0.2f, 0.9f));
    text(parked, "Label", "PARKED!", 44, {0.5f, 0.5f}, {0, 0}, {400, 80});
    // The banner's end raises the confetti and the HUD's after-park step.
    parked.addComponent<ParkingAlertEvent>();
    parked.setActive(false);
    hud.ParkingImage = parked;
    // Lighter than the other sheets, with an alpha of 0.6 instead of 0.86, so more of the ride
    // shows through. It still stops the pointer.
    SceneObject& stars = sheet(panels, "StarsPanel", Color(0.03f, 0.04f, 0.07f, 0.6f));
    text(stars, "Title", "LEVEL COMPLETE", 44, {0.5f, 0.5f}, {0, 120}, {700, 60}, TextAnchor::MiddleCenter, kGold);
    // The middle star is larger and higher: i = 0, 1 and 2 give x -170, 0 and 170, with y -20, 0
    // and -20 and font sizes 100, 130 and 100.
    for (int i = 0; i < 3; ++i)
        text(stars, "Star" + std::to_string(i + 1), "\u2605", i == 1 ? 130 : 100, {0.5f, 0.5f},
             {float(i - 1) * 170, i == 1 ? 0.0f : -20.0f}, {160, 160}, TextAnchor::MiddleCenter, kGold);
    stars.setActive(false);
    hud.StarsPanel = stars;
    // A clip that is not found is skipped rather than stored as null, so this adds two, one or no
    // entries. Code that picks from WinSound must go by its size.
    for (const char* n : {"winFanfare1", "winFanfare2"})
        if (AudioClipPtr c = ClipLibrary::get(n)) hud.WinSound.push_back(c);

    // A nearly opaque white sheet with no content. While active it also blocks the pointer, like
    // any sheet.
    SceneObject& flash = sheet(panels, "speedCameraPanel", Color(1, 1, 1, 0.85f));
    flash.setActive(false);
    hud.speedCameraPanel = flash;
    SceneObject& capture = sheet(panels, "SpeedCapturePanel");
    text(capture, "Title", "SPEED CAPTURED", 40, {0.5f, 1}, {0, -80}, {600, 60}, TextAnchor::MiddleCenter, kGold);
    SceneObject& photo = node(capture, "speedTrackerRawImage", {0.5f, 0.5f}, {0, 60}, {360, 200});
    // The image gets no picture here; the manager holds the reference through which one can be
    // set.
    hud.speedTrackerRawImage = photo.addComponent<RawImage>();
    hud.speedText = text(capture, "speedText", "", 26, {0.5f, 0.5f}, {-120, -80}, {200, 44});
    hud.SpeedCaptureRewardText = text(capture, "SpeedCaptureRewardText", "", 26, {0.5f, 0.5f}, {120, -80}, {240, 44},
                                      TextAnchor::MiddleCenter, kGold);
    button(capture, "SpeedCaptureDoubleButton", "DOUBLE IT", {0.5f, 0}, {-150, 70}, {240, 60},
           [](CanvasManager& h) { h.SpeedCaptureDoubleRewardButtonFn(); }, Color(0.85f, 0.55f, 0.1f, 0.95f));
    button(capture, "SpeedCaptureNoThanksButton", "NO THANKS", {0.5f, 0}, {150, 70}, {240, 60},
           [](CanvasManager& h) { h.SpeedCaptureNoThanksButtonFn(); });
    capture.setActive(false);
    hud.SpeedCapturePanel = capture;

    // The coins shown over the panels.
    SceneObject& overlay = createObject("CoinsOverPanels", &root);
    overlay.addComponent<UiRect>().stretch();
    // One above the panels' 8, so the coin total stays visible while they are open, and below the
    // loading screen's 20, which covers it.
    overlay.addComponent<Canvas>().sortingOrder = 9;
    SceneObject& back = box(overlay, "scoreInBg", {1, 1}, {-150, -40}, {260, 50});
    back.setActive(false);
    hud.scoreInBg = back;
    // A child of the overlay, not of the box, though placed at the same spot. Hiding the box takes
    // away the backing only; the number stays.
    hud.totalScoreInBg = text(overlay, "totalScoreInBg", "", 26, {1, 1}, {-150, -40}, {240, 46}, TextAnchor::MiddleRight, kGold);

    SceneObject& loading = createObject("loadingPanel", &root);
    loading.addComponent<UiRect>().stretch();
    // The highest order in this HUD. With an opaque panel that takes pointer hits, the loading
    // screen covers every other layer here and keeps presses from reaching their buttons.
    loading.addComponent<Canvas>().sortingOrder = 20;
    loading.addComponent<Panel>(Color(0.02f, 0.02f, 0.04f, 1)).raycastTarget = true;
    text(loading, "Label", "LOADING", 36, {0.5f, 0.5f}, {0, -130}, {400, 50});
    hud.loadingIcon = ring(loading, "loadingIcon", {0, 20}, 160, kGold);
    loading.setActive(false);
    hud.loadingPanel = loading;
    return hud;
}

}  // namespace qf::content
