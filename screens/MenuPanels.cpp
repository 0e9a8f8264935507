/*
 * Builds the menu's whole canvas in code: each panel function creates its objects, wires the
 * buttons and stores references in GarageUI or BikeHandler, which then drive them. Button
 * callbacks look up their controller at the moment of the press, so they do nothing once it is
 * gone. Most panels start hidden and wait for the controller to show them; the loading panel
 * starts visible. The settings controls are built by a function of their own, because the ride
 * uses them too, in a slightly different form. Objects made later lie over earlier siblings, so
 * the order of the calls matters.
 */
#include "screens/MenuPanels.h"
#include "screens/MedalBadges.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bike/BikeControl.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "screens/LoadingScreen.h"
#include "screens/RewardPanels.h"
#include "screens/UiStyle.h"
#include "screens/PromoBanners.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "gameplay/GameManager.h"
#include "ui/AnalyticsEvents.h"
#include "ui/AutoDisable.h"
#include "ui/BikeHandler.h"
#include "services/MobilePushNotificationManager.h"
#include "ui/GarageUI.h"
#include "ui/KeyBindings.h"
#include "ui/KeysPage.h"
#include "ui/MissionButton.h"
#include "ui/SettingsPanel.h"
#include "ui/RideOptions.h"


namespace qf::content {
namespace {

using style::Tone;
const Color kInk = style::kInk;
const Color kButton = style::toneColors(Tone::Neutral).face;
const Color kAccent = style::kAccent;

// ---------------------------------------------------------------- UI helpers

SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                  Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size, pivot);
    return o;
}

SceneObject& fill(SceneObject& parent, const std::string& name) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>().stretch();
    return o;
}

// The box is centred on `pos`, since node's default pivot is the middle. Left-aligned text
// therefore starts half a box to the left: a 100 wide box at x 60 runs from 10 to 110.
Text& label(SceneObject& parent, const std::string& name, const std::string& text, int size, Vec2 anchor, Vec2 pos,
            Vec2 box, TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::white()) {
    SceneObject& o = node(parent, name, anchor, pos, box);
    Text& t = o.addComponent<Text>(text, size, align);
    t.color = color;
    return t;
}

// The caption a button was made with, given its text now.
Text& captionOf(SceneObject& button, const std::string& text, int size) {
    // The button must have a child named "Label" that carries a Text; both lookups are used
    // without a check.
    Text& t = *button.findChild("Label")->component<Text>();
    t.text = text;
    t.fontSize = size;
    // Over whatever was laid on the button since (a chosen-look overlay).
    t.transform().setAsLastSibling();
    return t;
}

// Gives an object its own stretched "Label" child, the same name captionOf looks for. It is for
// plain objects; those made by style::button already have one.
Text& caption(SceneObject& parent, const std::string& text, int size = 22) {
    SceneObject& o = fill(parent, "Label");
    Text& t = o.addComponent<Text>(text, size, TextAnchor::MiddleCenter);
    t.color = Color::white();
    t.bold = true;
    return t;
}

// A button that plays the click and then does `fn`.
SceneObject& button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                    Vec2 size, std::function<void()> fn, Tone tone = Tone::Neutral, int textSize = 22,
                    Icon icon = Icon::None) {
    SceneObject& o = style::button(parent, name, text, anchor, pos, size, tone, icon, textSize);
    Button& b = *o.component<Button>();
    // The sound comes from the menu controller if there is one, otherwise from the ride's
    // GameManager, because the settings are built in both places. With neither, the press is
    // silent but `fn` still runs. It is added first so that the click is heard before `fn` changes
    // the screen.
    b.onClick.add([] {
        if (GarageUI* ui = GarageUI::Instance.get()) ui->ButtonSound();
        else if (GameManager* gm = GameManager::instance.get()) gm->UIButtonSound();
    });
    b.onClick.add(std::move(fn));
    return o;
}

SceneObject& panel(SceneObject& parent, const std::string& name, Color color = kInk) {
    SceneObject& o = fill(parent, name);
    o.addComponent<Panel>(color);
    return o;
}

// Runs `fn` on the menu controller while it lives.
std::function<void()> ui(std::function<void(GarageUI&)> fn) {
    // The instance is fetched at each press instead of being captured here, so a callback holds no
    // reference to a controller that may be destroyed before the button.
    return [fn = std::move(fn)] {
        if (GarageUI* g = GarageUI::Instance.get()) fn(*g);
    };
}

// Makes a faint track named "<name> Back" and over it a coloured image that starts at fill 0. The
// front image is returned, so the caller sets its fill amount and never touches the track.
UiImage& bar(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color) {
    SceneObject& back = node(parent, name + " Back", anchor, pos, size);
    back.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
    SceneObject& front = fill(back, name);
    UiImage& img = front.addComponent<UiImage>(color);
    img.setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 0);
    return img;
}

// A self-hiding curtain over a panel switch.
AutoDisable& fadeCurtain(SceneObject& parent, const std::string& name) {
    SceneObject& o = panel(parent, name, Color(0, 0, 0, 1));
    o.component<Panel>()->raycastTarget = false;  // a curtain to look at, not to stop a click
    o.addComponent<PanelAnimator>();
    AutoDisable& a = o.addComponent<AutoDisable>();
    a.TimeToDisable = 1;
    // Built hidden; activating the object is what starts a fade, and the returned component gives
    // the controller its handle on it.
    o.setActive(false);
    return a;
}

// Draws the status pictures of a level button pixel by pixel: a padlock for true, a play arrow for
// false. The arrow is widest at its left edge, 14.4 to either side of the middle at x -10, and
// narrows to a point at x 14.
Sprite iconSprite(bool lock) {
    constexpr int n = 48;
    auto img = std::make_shared<Image>(n, n, Color::clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measures from the image's centre to the pixel's centre, so the 48 columns run from
            // -23.5 to 23.5 and the shape comes out symmetric.
            const float fx = float(x) + 0.5f - n / 2.0f, fy = float(y) + 0.5f - n / 2.0f;
            bool on;
            if (lock) {
                // The body is a box 28 wide and 20 high. The shackle is a ring between radius 6.5
                // and 11 around a point 4 above the centre, cut off at -2 where the body begins,
                // so the two join without overlapping.
                const bool body = std::abs(fx) < 14 && fy > -2 && fy < 18;
                const float r = std::hypot(fx, fy + 4);
                const bool shackle = fy < -2 && r < 11 && r > 6.5f;
                on = body || shackle;
            } else {
                // A play arrow.
                on = fx > -10 && fx < 14 && std::abs(fy) < (14 - fx) * 0.6f;
            }
            // Pixels outside the shape keep the clear colour the image was created with.
            if (on) img->setPixel(x, y, lock ? Color(0.9f, 0.9f, 0.95f, 1) : Color(0.25f, 0.95f, 0.35f, 1));
        }
    Sprite s;
    s.image = img;
    return s;
}

// The name of the bike on show, on the stats card.
class ShownBikeName : public Component {
public:
    // In catalogue order, because the handler's bikeIndex picks from it directly.
    std::vector<std::string> names;
    Ref<Text> label;
    void onFrame() override {
        BikeHandler* h = BikeHandler::instance.get();
        Text* t = label.get();
        if (!h || !t) return;
        // Polled every frame, so the card follows the arrows without being told of a change. An
        // index outside the list shows an empty name.
        t->text = h->bikeIndex >= 0 && h->bikeIndex < int(names.size()) ? names[size_t(h->bikeIndex)] : "";
    }
};

// ---------------------------------------------------------------- panels

void topBar(SceneObject& canvas, GarageUI& g) {
    // Anchor and pivot are both the top right corner, so the bar's own corner sits 20 units in
    // from the canvas corner.
    SceneObject& coins = node(canvas, "Score", {1, 1}, {-20, -20}, {260, 56}, {1, 1});
    coins.addComponent<style::Face>(kInk).sheen = false;
    SceneObject& coin = node(coins, "Coin", {0, 0.5f}, {30, 0}, {34, 34});
    coin.addComponent<UiImage>(iconSprite(Icon::Coin), style::kGold);
    g.scoreText = label(coins, "Score Text", "", 26, {0, 0.5f}, {60, 0}, {190, 50}, TextAnchor::MiddleLeft);
    // Moves the pivot from the middle to the left edge, so x 60 becomes where the text starts. The
    // 190 wide box then runs from 60 to 250 inside the 260 wide bar; centred, it would run from
    // -35 to 155, under the coin.
    g.scoreText->object().component<UiRect>()->pivot = {0, 0.5f};
    g.score = coins;
    coins.setActive(false);
}

void mainMenu(SceneObject& canvas, GarageUI& g) {
    SceneObject& p = fill(canvas, "Main Menu Panel");
    label(p, "Title", "QUILLFARROW", 64, {0.5f, 1}, {0, -92}, {900, 80}).bold = true;
    label(p, "Subtitle", "motorbike city", 24, {0.5f, 1}, {0, -146}, {600, 34}, TextAnchor::MiddleCenter, kAccent);
    button(p, "Play Button", "PLAY", {0.5f, 0}, {0, 130}, {320, 90}, ui([](GarageUI& u) { u.GotoGaragePanel(); }),
           Tone::Primary, 36, Icon::Play);
    // Base height of the corner columns, which climb in steps of 80. On the right the centres are
    // 80, 160, 240 and 320, so the 64 high buttons leave 16 between them.
    const float y = 60;
    button(p, "Daily Bonus Button", "Daily Bonus", {0, 0}, {130, y + 100}, {220, 64},
           ui([](GarageUI& u) { u.GotoDailyBonuspanel(); }), Tone::Neutral, 22, Icon::Clock);
    button(p, "Spin Button", "Lucky Wheel", {0, 0}, {130, y + 20}, {220, 64}, ui([](GarageUI& u) { u.GoToSpinPanel(); }),
           Tone::Neutral, 22, Icon::Coin);
    button(p, "Free Coins Button", "Free Coins", {1, 0}, {-130, y + 180}, {220, 64},
           ui([](GarageUI& u) { u.OnClickFreeCoinsOnWatchVideo(); }), Tone::Video, 22, Icon::Video);
    button(p, "More Games Button", "More Games", {1, 0}, {-130, y + 100}, {220, 64}, ui([](GarageUI& u) { u.MoreGames(); }));
    button(p, "Exit Button", "Exit", {1, 0}, {-130, y + 20}, {220, 64}, ui([](GarageUI& u) { u.GotoExitPanel(); }));
    button(p, "Rate Us Button", "Rate Us", {1, 0}, {-130, y + 260}, {220, 64},
           ui([](GarageUI& u) { u.MainMenuRateUsButtonFn(); }));
    // In the menu's top corner, with the coins; it opens only once the loading screen is gone.
    button(p, "Settings Button", "Settings", {0, 1}, {100, -48}, {160, 56}, ui([](GarageUI& u) { u.GotoSettingsPanel(); }),
           Tone::Neutral, 20, Icon::Settings);
    // Cross-promotion: the first two screens of the feed, under the title.
    promoBanner(p, "Promo Banner 1", {0.5f, 1}, {-140, -250}, {260, 96}, 1, false);
    promoBanner(p, "Promo Banner 2", {0.5f, 1}, {140, -250}, {260, 96}, 2, false);
    g.mainMenuPanel = p;
    p.setActive(false);
}

void garagePanel(SceneObject& canvas, GarageUI& g, BikeHandler& handler, const BikeCatalog& catalog) {
    SceneObject& p = fill(canvas, "Garage Panel");
    button(p, "Previous Bike", "", {0, 0.5f}, {70, 20}, {90, 120}, ui([](GarageUI& u) { u.PreviousBike(); }), Tone::Neutral,
           48, Icon::Left);
    button(p, "Next Bike", "", {1, 0.5f}, {-70, 20}, {90, 120}, ui([](GarageUI& u) { u.NextBike(); }), Tone::Neutral, 48,
           Icon::Right);
    button(p, "Back Button", "Back", {0, 1}, {280, -48}, {140, 56}, ui([](GarageUI& u) { u.BackToMainMenu(); }),
           Tone::Neutral, 22, Icon::Left);

    SceneObject& stats = node(p, "Stats", {0, 0}, {190, 190}, {320, 230});
    stats.addComponent<style::Face>(kInk).sheen = false;
    ShownBikeName& name = stats.addComponent<ShownBikeName>();
    // Copied in catalogue order, the same order the prices below use, so one bikeIndex fits both.
    for (const BikeEntry& e : catalog.bikes()) name.names.push_back(e.name);
    name.label = label(stats, "Bike Name", "", 26, {0.5f, 1}, {0, -26}, {300, 40}, TextAnchor::MiddleCenter, kAccent);
    name.label->bold = true;
    const char* names[] = {"Engine", "Brake", "Fuel"};
    const Color colours[] = {Color(0.95f, 0.35f, 0.2f, 1), Color(0.3f, 0.65f, 1, 1), Color(0.35f, 0.85f, 0.35f, 1)};
    // Addresses of the handler's own references, in the order of the names above, so the loop can
    // store each new bar straight into the right field.
    Ref<UiImage>* bars[] = {&handler.BikeEngineValueBar, &handler.BikeBrakeValueBar, &handler.BikeFuelValueBar};
    for (int i = 0; i < 3; ++i) {
        // Rows fall at -80, -132 and -184 in a card 230 high. Each label ends at x 110, where its
        // bar begins.
        const float y = -80 - float(i) * 52;
        label(stats, std::string(names[i]) + " Label", names[i], 20, {0, 1}, {60, y}, {100, 30}, TextAnchor::MiddleLeft);
        *bars[i] = bar(stats, std::string("Bike") + names[i] + "ValueBar", {0, 1}, {205, y}, {190, 18}, colours[i]);
    }

    // Every bike gets its own price text, stacked on one spot and hidden, so changing bikes means
    // switching which one is active.
    SceneObject& prices = node(p, "Prices", {0.5f, 0}, {0, 215}, {360, 60});
    for (size_t i = 0; i < catalog.size(); ++i) {
        Text& t = label(prices, "Price " + std::to_string(i), "", 34, {0.5f, 0.5f}, {0, 0}, {360, 60});
        t.color = Color(1, 0.85f, 0.3f, 1);
        t.bold = true;
        t.object().setActive(false);
        handler.allBikes[i].priceText = t;
    }
    g.purchaseButton = button(p, "Purchase Button", "BUY", {0.5f, 0}, {0, 140}, {280, 80},
                              ui([](GarageUI& u) { u.PurchaseBike(); }), Tone::Primary, 32, Icon::Coin);
    // Shares its place and size with the Purchase button, so the two are alternatives. The press
    // selects the bike on show before it moves on, so the mode screen opens with that choice made;
    // without a handler it moves on and selects nothing.
    g.PlayButton = button(p, "Play Button", "RIDE", {0.5f, 0}, {0, 140}, {280, 80}, ui([](GarageUI& u) {
                              if (BikeHandler* h = BikeHandler::instance.get()) u.SelectBike(h->bikeIndex);
                              u.GotoModeselectionPanel();
                          }),
                          Tone::Go, 32, Icon::Play);

    SceneObject& bottom = node(p, "Garage Bottom Bar", {0.5f, 0}, {0, 48}, {760, 70});
    bottom.addComponent<style::Face>(kInk).sheen = false;
    g.watchVideoStatus = label(bottom, "Watch Video Status", "", 22, {0, 0.5f}, {250, 0}, {480, 60});
    // A blank caption leaves room beside the icon for the count written in later.
    SceneObject& watch = button(bottom, "Watch Video Button", " ", {1, 0.5f}, {-120, 0}, {200, 56},
                                ui([](GarageUI& u) { u.OnClickWatchVideoToUnlockBike(); }), Tone::Video, 24, Icon::Video);
    // Swaps the blank for an empty text after the button has been laid out, and keeps the Text so
    // the controller can write to it.
    g.watchVideoButtonText = captionOf(watch, "", 24);
    g.garageBottomBar = bottom;
    // The video-unlock button proper lives in the bottom bar; this stays hidden.
    SceneObject& unlock = node(p, "Watch Ad To Unlock Button", {0.5f, 0}, {0, 0}, {10, 10});
    unlock.setActive(false);
    g.WatchAdToUnlockButton = unlock;
    g.FadePanel = fadeCurtain(p, "Fade Panel");
    g.garagepanel = p;
    p.setActive(false);
}

// Builds one card per mode. `levelTitle` is the heading of the level screen, so that screen has to
// be built first; a card writes its own heading there before opening it.
void modeSelection(SceneObject& canvas, GarageUI& g, Ref<Text> levelTitle) {
    SceneObject& p = fill(canvas, "Mode Selection Panel");
    label(p, "Title", "CHOOSE A MODE", 44, {0.5f, 1}, {0, -110}, {800, 70}).bold = true;
    // `arg` is what the controller receives as the mode. `bar` and `percent` point at the GarageUI
    // fields to fill in, and are null for a card without progress.
    struct Card {
        const char* name;
        const char* text;
        int arg;
        Ref<UiImage>* bar;
        Ref<Text>* percent;
        Icon icon;
    };
    const Card cards[] = {
        {"Career Mode Button", "CAREER", 1, &g.CareerModeFillBar, &g.CareerModePercentText, Icon::Flag},
        {"Parking Mode Button", "PARKING", 2, &g.ParkingModeFillBar, &g.ParkingModePercentText, Icon::Parking},
        {"Impossible Tracks Mode Button", "STUNT TRACKS", 3, &g.ImpossibleTracksModeProgressFillBar,
         &g.ImpossibleTracksModeProgressPercentText, Icon::Nitro},
        {"Free Mode Button", "FREE RIDE", 4, nullptr, nullptr, Icon::Garage},
    };
    for (int i = 0; i < 4; ++i) {
        const Card& c = cards[i];
        // The number and the title are copied into the callback, which outlives the local card
        // table.
        const int arg = c.arg;
        const std::string title = std::string(c.text) + ": CHOOSE A LEVEL";
        // Card centres fall at -450, -150, 150 and 450, which leaves 40 between cards 260 wide.
        SceneObject& b = button(p, c.name, "", {0.5f, 0.5f}, {-450 + float(i) * 300, 0}, {260, 300},
                                ui([arg, title, levelTitle](GarageUI& u) {
                                    if (Text* t = levelTitle.get()) t->text = title;
                                    u.GotoLevelSelectionPanel(arg);
                                }));
        label(b, "Name", c.text, 28, {0.5f, 1}, {0, -50}, {240, 50}).bold = true;
        style::icon(b, "Icon", c.icon, {0.5f, 0.5f}, {0, 22}, 72, kAccent);
        // Tests the pointer, not the reference behind it: free riding has no progress fields and
        // gets a hint line instead.
        if (c.bar) {
            *c.bar = bar(b, "Fill Bar", {0.5f, 0}, {0, 70}, {200, 20}, kAccent);
            *c.percent = label(b, "Percent Text", "0 %", 26, {0.5f, 0}, {0, 35}, {200, 40});
        } else {
            label(b, "Hint", "the open city", 20, {0.5f, 0}, {0, 50}, {220, 40}, TextAnchor::MiddleCenter, kAccent);
        }
    }
    button(p, "Back Button", "Back", {0, 1}, {280, -48}, {140, 56}, ui([](GarageUI& u) { u.GotoGaragePanel(); }),
           Tone::Neutral, 22, Icon::Left);
    g.ModeSelectionPanel = p;
    p.setActive(false);
}

// Returns a function that makes a new button on each call; nothing is created here. The lambda
// captures nothing, so it can be kept after the menu is built. The number, status, best time and
// medals are left blank or hidden, and MissionButton holds the references through which they are
// set.
Template levelButtonTemplate() {
    return [] () -> SceneObject& {
        SceneObject& o = createObject("Level Button");
        o.addComponent<UiRect>(Vec2(0, 1), Vec2(0, 0), Vec2(130, 130), Vec2(0, 1));
        o.addComponent<style::Face>(kButton);
        Button& b = o.addComponent<Button>();
        // This wires the click sound and nothing else; the template itself does not choose a
        // level.
        b.onClick.add([] {
            if (GarageUI* g = GarageUI::Instance.get()) g->ButtonSound();
        });
        MissionButton& m = o.addComponent<MissionButton>();
        m.MissionButtonObject = b;
        SceneObject& sel = fill(o, "Selected");
        sel.addComponent<style::Face>(Color(0.25f, 0.95f, 0.35f, 0.35f)).sheen = false;
        sel.setActive(false);
        m.MissionSelectedImage = sel;
        SceneObject& number = node(o, "Number", {0.5f, 1}, {0, -42}, {120, 60});
        Text& t = number.addComponent<Text>("", 40, TextAnchor::MiddleCenter);
        t.bold = true;
        m.MissionNumber = t;
        SceneObject& status = node(o, "Status", {0.5f, 0}, {0, 34}, {40, 40});
        m.StatusImage = status.addComponent<UiImage>(Color::white());
        m.LockStatus = iconSprite(true);
        m.SelectedStatus = iconSprite(false);
        Text& best = label(o, "Best Time", "", 22, {0.5f, 0}, {0, 30}, {124, 34});
        best.color = style::kGold;
        // The best time lies at the foot of the button, where the status icon also sits, so it
        // starts hidden.
        best.object().setActive(false);
        m.BestTimeText = best;
        medalBadges(o, {1, 1}, {-20, -20}, 28, m.Medals);
        return o;
    };
}

// Has the same rectangle as a level button and so fills a grid cell the same way. The Button is
// there but not interactable, and no click sound is wired.
Template comingSoonTemplate() {
    return [] () -> SceneObject& {
        SceneObject& o = createObject("Coming Soon");
        o.addComponent<UiRect>(Vec2(0, 1), Vec2(0, 0), Vec2(130, 130), Vec2(0, 1));
        o.addComponent<style::Face>(Color(0.13f, 0.16f, 0.24f, 0.5f)).sheen = false;
        o.addComponent<Button>().setInteractable(false);
        caption(o, "Coming\nSoon", 20).color = Color(1, 1, 1, 0.6f);
        return o;
    };
}

// Builds the scrolling grid of levels, left empty here: the controller gets the parent and two
// templates to fill it with. The heading is returned so that modeSelection can rename it for the
// chosen mode.
Ref<Text> levelSelection(SceneObject& canvas, GarageUI& g) {
    SceneObject& p = fill(canvas, "Level Selection Panel");
    Text& title = label(p, "Title", "CHOOSE A LEVEL", 40, {0.5f, 1}, {0, -110}, {900, 70});
    title.bold = true;
    SceneObject& view = node(p, "Levels", {0.5f, 0.5f}, {0, -40}, {1010, 470});
    view.addComponent<style::Face>(kInk).sheen = false;
    ScrollView& scroll = view.addComponent<ScrollView>();
    SceneObject& content = createObject("Level Buttons", &view);
    UiRect& rect = content.addComponent<UiRect>();
    // Both anchors lie on the top edge and span the view's width, so a width delta of 0 means as
    // wide as the view. With the pivot at the top too, a change of height moves the bottom edge
    // and leaves the first row in place.
    rect.setAnchors({0, 1}, {1, 1});
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 470};
    LayoutGroup& grid = content.addComponent<LayoutGroup>(LayoutGroup::Kind::Grid);
    // Six columns take 20 + 6 * 130 + 5 * 34 = 970 of the view's 1010, which leaves the right edge
    // for the scroll bar. Three rows with their padding come to 478, just over the view's 470. The
    // cell size has to match the size used in both templates.
    grid.cellSize = {130, 130};
    grid.spacing = {34, 24};
    grid.columns = 6;
    grid.paddingLeft = 20;
    grid.paddingTop = 20;
    grid.paddingBottom = 20;
    scroll.content = rect;
    // Over the buttons at the right edge, once the levels run past the bottom.
    SceneObject& bar = createObject("Scroll Bar", &view);
    bar.addComponent<UiRect>().stretch();
    bar.addComponent<ScrollBar>().view = scroll;
    g.levelsScollRect = scroll;
    g.LevelButtonParent = content;
    g.LevelButtonTemplate = levelButtonTemplate();
    g.MissionComingSoonButton = comingSoonTemplate();
    g.LevelSelectionFadePanel = fadeCurtain(p, "Level Selection Fade Panel");
    button(p, "Back Button", "Back", {0, 1}, {280, -48}, {140, 56}, ui([](GarageUI& u) { u.GotoModeselectionPanel(); }),
           Tone::Neutral, 22, Icon::Left);
    g.LevelSelectionPanel = p;
    p.setActive(false);
    return title;
}

void exitPanel(SceneObject& canvas, GarageUI& g) {
    // This panel keeps its raycast target, unlike the fade curtain, so presses beside the box do
    // not reach the menu behind it.
    SceneObject& p = panel(canvas, "Exit Panel", Color(0.03f, 0.04f, 0.06f, 0.8f));
    SceneObject& box = node(p, "Box", {0.5f, 0.5f}, {0, 0}, {560, 260});
    box.addComponent<style::Face>(kInk).sheen = false;
    label(box, "Question", "Do you want to quit?", 32, {0.5f, 1}, {0, -70}, {520, 60});
    button(box, "Yes Button", "Yes", {0.5f, 0}, {-120, 60}, {180, 64}, ui([](GarageUI& u) { u.YesQuitTheGame(); }));
    button(box, "No Button", "No", {0.5f, 0}, {120, 60}, {180, 64}, ui([](GarageUI& u) { u.NotQuit(); }), Tone::Go);
    g.exitPanel = p;
    p.setActive(false);
}

// Not hidden here, unlike the other panels: it covers the menu from the start until the controller
// turns it off.
void loadingPanel(SceneObject& canvas, GarageUI& g) {
    const LoadingScreen screen = buildLoadingScreen(canvas);
    g.loadingIcon = *screen.ring;
    g.loadingPanel = *screen.panel;
}

// A message strip that starts hidden and empty. The controller gets the text to write and the
// AutoDisable that takes the strip away, set to 3 where the fade curtains use 1.
void warningLine(SceneObject& canvas, GarageUI& g) {
    SceneObject& w = node(canvas, "Warning Panel", {0.5f, 0.5f}, {0, 0}, {620, 90});
    w.addComponent<style::Face>(style::kWarning).sheen = false;
    w.addComponent<PanelAnimator>();
    AutoDisable& a = w.addComponent<AutoDisable>();
    a.isWarningImage = true;
    a.TimeToDisable = 3;
    g.WarningText = caption(w, "", 30);
    g.WarningPanel = a;
    w.setActive(false);
}

// ---------------------------------------------------------------- settings

// Greys out a button that is not the chosen one, corners and all.
void dimmer(SceneObject& over) {
    style::Face& f = over.addComponent<style::Face>(Color(0.02f, 0.03f, 0.06f, 0.42f));
    f.sheen = false;
    f.radius = 10;
}

// A settings button placed from the box's top left corner. With `mark` it also gets a hidden
// accent strip along its lower edge, stored through the pointer so the owner can light the chosen
// one; with null there is no strip.
SceneObject& toggle(SceneObject& parent, const std::string& name, const std::string& text, Vec2 pos,
                    std::function<void()> fn, Ref<SceneObject>* mark) {
    SceneObject& b = button(parent, name, text, {0, 1}, pos, {130, 52}, std::move(fn));
    if (mark) {
        SceneObject& m = node(b, "Selected", {0.5f, 0}, {0, 3}, {118, 6});
        m.addComponent<UiImage>(kAccent);
        m.setActive(false);
        *mark = m;
    }
    return b;
}

// The settings counterpart of ui(): it holds a reference to one particular panel, because the
// ride's settings have no menu controller to go through. A press after the panel is destroyed does
// nothing.
std::function<void()> on(Ref<SettingsPanel> s, std::function<void(SettingsPanel&)> fn) {
    return [s, fn = std::move(fn)] {
        if (SettingsPanel* p = s.get()) fn(*p);
    };
}

}  // namespace

// Builds the settings box in its menu or its ride form and fills in the SettingsPanel fields that
// go with it. In the menu a strip marks the chosen quality or detail; in the ride a grey overlay
// covers the ones not chosen. The ride form leaves out the music and sound switches and the
// traffic buttons. The caller places and hides `host` and adds the Back button.
SettingsPanel& buildSettingsControls(SceneObject& host, bool inGameplay) {
    SettingsPanel& s = host.addComponent<SettingsPanel>();
    s.inGameplay = inGameplay;
    Ref<SettingsPanel> ref(&s);
    SceneObject& box = node(host, "Settings Box", {0.5f, 0.5f}, {0, -10}, {900, 690});
    box.addComponent<style::Face>(kInk).sheen = false;
    label(box, "Title", "SETTINGS", 40, {0.5f, 1}, {0, -40}, {600, 60}).bold = true;

    auto row = [&](const char* name, float y) {
        label(box, std::string(name) + " Label", name, 24, {0, 1}, {120, y}, {200, 50}, TextAnchor::MiddleLeft);
    };
    // The running height of the current row, shared by the lambdas below, so rows must be built
    // from top to bottom.
    float y = -110;
    row("Quality", y);
    // The two forms have opposite senses: the menu's objects are shown on the chosen button, the
    // ride's on the other two. Each form fills its own set of fields and leaves the other set
    // empty.
    Ref<SceneObject>* highlights[] = {inGameplay ? &s.LowButtonUnSelectedImage : &s.LowActiveObject,
                                      inGameplay ? &s.MediumButtonUnSelectedImage : &s.MediumActiveObject,
                                      inGameplay ? &s.HighButtonUnSelectedImage : &s.HighActiveObject};
    const char* qualities[] = {"Low", "Medium", "High"};
    for (int i = 0; i < 3; ++i) {
        SceneObject& b = toggle(box, std::string(qualities[i]) + " Button", qualities[i], {300 + float(i) * 145, y},
                                on(ref, [i](SettingsPanel& p) { p.ChooseQuality(i); }), inGameplay ? nullptr : highlights[i]);
        // toggle got no mark in this form, so the overlay is added here, after the caption, and
        // dims the text along with the face.
        if (inGameplay) {
            // Greyed over the buttons that are not chosen.
            SceneObject& grey = fill(b, "UnSelected");
            dimmer(grey);
            *highlights[i] = grey;
        }
    }
    y -= 64;
    row("Detail", y);
    if (inGameplay) {
        SceneObject& onB = toggle(box, "Detail On Button", "On", {300, y}, on(ref, [](SettingsPanel& p) { p.DetailsButtonFn(true); }), nullptr);
        SceneObject& offB = toggle(box, "Detail Off Button", "Off", {445, y}, on(ref, [](SettingsPanel& p) { p.DetailsButtonFn(false); }), nullptr);
        SceneObject& g1 = fill(onB, "UnSelected");
        dimmer(g1);
        SceneObject& g2 = fill(offB, "UnSelected");
        dimmer(g2);
        s.OnButtonUnSelectedImage = g1;
        s.OffButtonUnSelectedImage = g2;
    } else {
        toggle(box, "Detail On Button", "On", {300, y}, on(ref, [](SettingsPanel& p) { p.DetailsButtonFn(true); }),
               &s.EnvironmentDetailOnActiveObject);
        toggle(box, "Detail Off Button", "Off", {445, y}, on(ref, [](SettingsPanel& p) { p.DetailsButtonFn(false); }),
               &s.EnvironmentDetailOffActiveObject);
    }
    y -= 64;
    // Lays out one volume control on two lines: switches and slider, then the minus button, ten
    // blocks and the plus button. It moves `y` down by 52 and 64 itself, so the caller must not
    // step between two calls. References go out through the parameters.
    auto volumeRow = [&](const char* name, Ref<Slider>& slider, std::vector<Ref<SceneObject>>& blocks,
                         std::function<void(SettingsPanel&, float)> change, std::function<void(SettingsPanel&)> down,
                         std::function<void(SettingsPanel&)> up, std::function<void(SettingsPanel&, bool)> sw,
                         Ref<SceneObject>* onMark, Ref<SceneObject>* offMark) {
        row(name, y);
        const std::string n = name;
        // An empty function means no switches, and the mark fields are then left untouched.
        if (sw) {
            toggle(box, n + " On Button", "On", {300, y}, on(ref, [sw](SettingsPanel& p) { sw(p, true); }), onMark);
            toggle(box, n + " Off Button", "Off", {445, y}, on(ref, [sw](SettingsPanel& p) { sw(p, false); }), offMark);
        }
        SceneObject& sl = node(box, n + " Slider", {0, 1}, {680, y}, {260, 24});
        sl.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
        SceneObject& area = fill(sl, "Fill Area");
        SceneObject& f = createObject("Fill", &area);
        UiRect& fr = f.addComponent<UiRect>();
        fr.stretch();
        f.addComponent<UiImage>(kAccent);
        Slider& slide = sl.addComponent<Slider>();
        slide.fillRect = fr;
        // Captures by value, since the parameters of this lambda are gone by the time the slider
        // moves.
        slide.onValueChanged.add([ref, change](float v) {
            if (SettingsPanel* p = ref.get()) change(*p, v);
        });
        slider = slide;
        y -= 52;
        button(box, n + " Down Button", "-", {0, 1}, {300, y}, {52, 44}, on(ref, down));
        // Block centres run from 350 to 620, between a minus button that ends at 326 and a plus
        // button that starts at 644. They are stored left to right, so the list index is the
        // volume step.
        for (int i = 0; i < 10; ++i) {
            SceneObject& block = node(box, n + " Block " + std::to_string(i), {0, 1}, {350 + float(i) * 30, y}, {22, 36});
            block.addComponent<UiImage>(kAccent);
            blocks.emplace_back(block);
        }
        button(box, n + " Up Button", "+", {0, 1}, {670, y}, {52, 44}, on(ref, up));
        y -= 64;
    };
    volumeRow("Music", s.MusicSlider, s.musicVolumeBlocks, [](SettingsPanel& p, float v) { p.ChangeMusic(v); },
              [](SettingsPanel& p) { p.DecreaseMusicVolume(); }, [](SettingsPanel& p) { p.IncreaseMusicVolume(); },
              inGameplay ? std::function<void(SettingsPanel&, bool)>() : [](SettingsPanel& p, bool v) { p.Music(v); },
              &s.MusicOnObject, &s.MusicOffObject);
    volumeRow("Sound", s.SoundSlider, s.SFXVolumeBlocks, [](SettingsPanel& p, float v) { p.ChangeSound(v); },
              [](SettingsPanel& p) { p.DecreaseSFXVolume(); }, [](SettingsPanel& p) { p.IncreaseSFXVolume(); },
              inGameplay ? std::function<void(SettingsPanel&, bool)>() : [](SettingsPanel& p, bool v) { p.Sound(v); },
              &s.SoundOnObject, &s.SoundOffObject);
    row("Controls", y);
    // Built without text; the caption follows below, once whatever lies over the button has been
    // added.
    SceneObject& right = toggle(box, "Right Hand Button", "", {300, y}, on(ref, [](SettingsPanel& p) {
                                    p.RightHandControlls();
                                    if (p.inGameplay) AnalyticsEvents::gameplayButtonClick("Right Hand Mode");
                                }),
                                &s.rightControlSelected);
    SceneObject& left = toggle(box, "Left Hand Button", "", {445, y}, on(ref, [](SettingsPanel& p) {
                                   p.LeftHandControlls();
                                   if (p.inGameplay) AnalyticsEvents::gameplayButtonClick("Left Hand Mode");
                               }),
                               &s.leftControlSelected);
    // In the menu the chosen hand is shown by a nearly white sheet over the button as well as by
    // the strip.
    if (!inGameplay) {
        SceneObject& rOn = fill(right, "On Image");
        style::Face& rFace = rOn.addComponent<style::Face>(Color(1, 1, 1, 0.9f));
        rFace.sheen = false;
        rOn.setActive(false);
        SceneObject& lOn = fill(left, "On Image");
        lOn.addComponent<style::Face>(Color(1, 1, 1, 0.9f)).sheen = false;
        lOn.setActive(false);
        s.rightOnImage = rOn;
        s.leftOnImage = lOn;
    }
    // Has to come after the sheets are added: captionOf moves the caption to the front, and
    // otherwise a sheet would cover it.
    s.rightText = captionOf(right, "Right", 22);
    s.leftText = captionOf(left, "Left", 22);
    if (!inGameplay) {
        toggle(box, "Traffic On Button", "Traffic On", {620, y}, on(ref, [](SettingsPanel& p) { p.ISTraffic(true); }), nullptr);
        toggle(box, "Traffic Off Button", "Traffic Off", {765, y}, on(ref, [](SettingsPanel& p) { p.ISTraffic(false); }), nullptr);
    }
    // The ride's own options: the city radar and the ghost of the best ride.
    y -= 64;
    RideOptions& ride = host.addComponent<RideOptions>();
    Ref<RideOptions> rideRef(&ride);
    // Same guard as on(), for the RideOptions component, which lives on the same host but is a
    // separate object.
    auto rideOn = [rideRef](std::function<void(RideOptions&)> fn) {
        return [rideRef, fn = std::move(fn)] {
            if (RideOptions* r = rideRef.get()) fn(*r);
        };
    };
    row("Radar", y);
    toggle(box, "Radar On Button", "On", {300, y}, rideOn([](RideOptions& r) { r.RadarButton(true); }), &ride.RadarOnMark);
    toggle(box, "Radar Off Button", "Off", {445, y}, rideOn([](RideOptions& r) { r.RadarButton(false); }), &ride.RadarOffMark);
    label(box, "Ghost Label", "Ghost", 24, {0, 1}, {590, y}, {120, 50}, TextAnchor::MiddleLeft);
    toggle(box, "Ghost On Button", "On", {690, y}, rideOn([](RideOptions& r) { r.GhostButton(true); }), &ride.GhostOnMark);
    toggle(box, "Ghost Off Button", "Off", {825, y}, rideOn([](RideOptions& r) { r.GhostButton(false); }), &ride.GhostOffMark);
    // Called once the four marks above are bound, so there is something for it to update.
    ride.refresh();
    y -= 64;
    label(box, "On-screen controls Label", "On-screen controls", 24, {0, 1}, {150, y}, {260, 50}, TextAnchor::MiddleLeft);
    const char* modes[] = {"Auto", "Always", "Never"};
    for (int i = 0; i < 3; ++i)
        toggle(box, std::string("Controls ") + modes[i] + " Button", modes[i], {330 + float(i) * 145, y},
               on(ref, [i](SettingsPanel& p) { p.OnScreenControlsFn(i); }), &s.onScreenControlMarks[i]);
    // Goes through the same function as a press, with the value already stored, after the marks
    // exist. The index is the mode: 0 Auto, 1 Always, 2 Never.
    s.OnScreenControlsFn(GarageUI::OnScreenControls());
    y -= 64;
    // The last row that fits: `y` is -662 here, so the 52 high buttons end at -688 in a box 690
    // high. Another row needs a taller box.
    row("Frame rate", y);
    // The Display button passes 0 in place of a number of frames.
    const std::pair<const char*, int> rates[] = {{"30", 30}, {"60", 60}, {"Display", 0}};
    for (int i = 0; i < 3; ++i)
        toggle(box, std::string("Frame Rate ") + rates[i].first + " Button", rates[i].first, {300 + float(i) * 145, y},
               on(ref, [fps = rates[i].second](SettingsPanel& p) { p.FrameRateFn(fps); }), &s.frameRateMarks[i]);
    s.FrameRateFn(GarageUI::FrameRate());

    // The Keys page, over the settings.
    SceneObject& page = style::sheet(host, "Keys Page");
    KeysPage& keys = page.addComponent<KeysPage>();
    Ref<KeysPage> keysRef(&keys);
    SceneObject& kbox = node(page, "Keys Box", {0.5f, 0.5f}, {0, -10}, {760, 660});
    kbox.addComponent<style::Face>(kInk).sheen = false;
    label(kbox, "Title", "KEYS", 40, {0.5f, 1}, {0, -40}, {600, 60}).bold = true;
    float ky = -100;
    for (const KeyBindings::Action& a : KeyBindings::actions()) {
        label(kbox, a.id + " Label", a.label, 24, {0, 1}, {200, ky}, {300, 40}, TextAnchor::MiddleLeft);
        // The action's id is copied into the callback, and the caption is stored under the same
        // id, so KeysPage can find the text to rewrite.
        SceneObject& b = button(kbox, "Key " + a.id + " Button", "", {0, 1}, {520, ky}, {240, 40}, [keysRef, id = a.id] {
            if (KeysPage* k = keysRef.get()) k->Choose(id);
        });
        keys.keyTexts[a.id] = &captionOf(b, "", 22);
        // An eleventh row is centred at -540 and ends at -560. The buttons at the foot begin at
        // -587, so a twelfth row would run into them; the two fixed rows below count as well.
        ky -= 44;
    }
    // The keys that stay where they are, listed so the page shows every key of the game.
    struct Fixed {
        std::string id;
        const char *what, *key;
    };
    for (const Fixed& f : {Fixed{"FullScreen", "Full screen", "F11"}, Fixed{"Pause", "Pause / resume", "Escape"}}) {
        label(kbox, f.id + " Label", f.what, 24, {0, 1}, {200, ky}, {300, 40}, TextAnchor::MiddleLeft);
        // A plain label instead of a button: it cannot be pressed and is not entered in keyTexts.
        label(kbox, "Key " + f.id + " Fixed", f.key, 22, {0, 1}, {520, ky}, {240, 40}, TextAnchor::MiddleCenter,
              Color(0.7f, 0.72f, 0.78f, 1));
        ky -= 44;
    }
    button(kbox, "Reset Keys Button", "Reset keys", {0.5f, 0}, {-130, 45}, {220, 56}, [keysRef] {
        if (KeysPage* k = keysRef.get()) k->ResetKeys();
    });
    Ref<SceneObject> pageRef(&page);
    // Hides the page alone, which uncovers the settings still open beneath it.
    button(kbox, "Keys Back Button", "Back", {0.5f, 0}, {130, 45}, {220, 56}, [pageRef] {
        if (SceneObject* p = pageRef.get()) p->setActive(false);
    });
    page.setActive(false);
    button(box, "Keys Button", "Keys", {0, 1}, {790, -40}, {150, 52}, [pageRef] {
        if (SceneObject* p = pageRef.get()) {
            p->transform().setAsLastSibling();  // over the panel's own Back button
            p->setActive(true);
        }
    });
    return s;
}

// The rate prompt: five stars, then thanks; four or five stars open the store page.
void ratePrompt(SceneObject& canvas, GarageUI& g) {
    // Everything in the box except the thanks goes into OtherThanThanksObject, so one pass over
    // that list can clear the way for the thanks. The box itself is not in it and stays as the
    // backdrop.
    SceneObject& p = panel(canvas, "Rate Us Panel", Color(0, 0, 0, 0.6f));
    SceneObject& box = node(p, "Box", {0.5f, 0.5f}, {0, 0}, {660, 380});
    box.addComponent<style::Face>(kInk).sheen = false;
    Text& title = label(box, "Title", "Enjoying the ride?", 34, {0.5f, 1}, {0, -50}, {600, 50});
    title.bold = true;
    Text& ask = label(box, "Question", "Tell us with a few stars.", 22, {0.5f, 1}, {0, -100}, {600, 36});
    SceneObject& row = node(box, "Stars", {0.5f, 0.5f}, {0, 0}, {560, 90});
    // This assignment starts the list afresh, so the two buttons further down must be appended
    // after it.
    g.OtherThanThanksObject = {title.object(), ask.object(), row};
    g.SelectedStars.clear();
    for (int i = 1; i <= 5; ++i) {
        // Centres run from 56 to 504 in steps of 112, five equal shares of the 560 wide row.
        SceneObject& star = button(row, "Star " + std::to_string(i), "", {0, 0.5f}, {56 + (i - 1) * 112.0f, 0}, {96, 90},
                                   ui([i](GarageUI& u) { u.RateUsStarButton(i); }));
        star.component<style::Face>()->color = Color(1, 1, 1, 0.06f);
        label(star, "Outline", "\u2606", 64, {0.5f, 0.5f}, {0, 0}, {96, 90}, TextAnchor::MiddleCenter,
              Color(0.8f, 0.8f, 0.85f, 1));
        Text& lit = label(star, "Lit", "\u2605", 64, {0.5f, 0.5f}, {0, 0}, {96, 90}, TextAnchor::MiddleCenter, kAccent);
        lit.object().setActive(false);
        // Star i is stored at index i - 1. The lit star lies exactly over its outline, so
        // activating it is enough to fill the star.
        g.SelectedStars.push_back(lit.object());
    }
    g.OtherThanThanksObject.push_back(button(box, "Rate Us No Button", "Not Now", {0.5f, 0}, {-130, 60}, {220, 60},
                                             ui([](GarageUI& u) { u.RateusNoButtonFn(); })));
    g.OtherThanThanksObject.push_back(button(box, "Rate Us Yes Button", "Rate Now", {0.5f, 0}, {130, 60}, {220, 60},
                                             ui([](GarageUI& u) { u.RateusYesButtonFn(); }), Tone::Primary));
    Text& thanks = label(box, "Thanks Text", "Thank you for rating!", 36, {0.5f, 0.5f}, {0, 0}, {600, 60});
    thanks.bold = true;
    thanks.object().setActive(false);
    g.ThanksText = thanks.object();
    g.RateUsPanel = p;
    p.setActive(false);
}

// Puts together the address for the More Games button from menu.json. A missing file, broken JSON,
// a missing or wrongly typed field, or an id with other characters all give an empty string, so
// the caller has one case to test.
std::string moreGamesUrl() {
    std::ifstream in(BikeCatalog::assetPath("menu.json"), std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off; broken text then gives a discarded value, which the
    // next line checks before touching a field.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.contains("moreGames") || !j["moreGames"].is_object()) return {};
    const nlohmann::json& m = j["moreGames"];
    if (!m.contains("developerPage") || !m["developerPage"].is_string() || !m.contains("developerId") ||
        !m["developerId"].is_string())
        return {};
    // The cast in the loop matters: isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    std::string id = m["developerId"].get<std::string>();
    // The id goes into a query: letters, digits and the few marks a query keeps as they are.
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != '+') return {};
    // The id is simply appended, so the page text must end exactly where the id belongs.
    return m["developerPage"].get<std::string>() + id;
}

// Creates the canvas and its panels, leaving references in `g` and `handler`, so both must outlive
// this call and the handler's bike list must be filled beforehand.
void buildMenuCanvas(GarageUI& g, BikeHandler& handler, const BikeCatalog& catalog, AudioSource& music) {
    SceneObject& canvas = createObject("Menu Canvas");
    canvas.addComponent<Canvas>().sortingOrder = 10;
    mainMenu(canvas, g);
    ratePrompt(canvas, g);
    garagePanel(canvas, g, handler, catalog);
    // Built before the mode screen, whose cards need this heading.
    Ref<Text> levelTitle = levelSelection(canvas, g);
    modeSelection(canvas, g, levelTitle);
    SceneObject& settings = panel(canvas, "Settings Panel", Color(0.03f, 0.04f, 0.06f, 0.55f));
    SettingsPanel& s = buildSettingsControls(settings, false);
    s.musicSource = music;
    // Added outside the settings builder because the way back differs between menu and ride. It is
    // made after the Keys page, which is why that page is raised when it opens.
    button(settings, "Back Button", "Back", {0, 1}, {280, -48}, {140, 56}, ui([](GarageUI& u) { u.BackToMainMenu(); }),
           Tone::Neutral, 22, Icon::Left);
    settings.setActive(false);
    g.settingsPanel = settings;
    g.settings = s;
    buildDailyRewardCalendar(canvas, g);
    buildRewardWheel(canvas, g);
    exitPanel(canvas, g);
    // Comes after the panels so that it covers them while loading. The coin bar and the warning
    // line are made later still and lie above it, but both start hidden.
    loadingPanel(canvas, g);
    topBar(canvas, g);
    warningLine(canvas, g);
}

}  // namespace qf::content
