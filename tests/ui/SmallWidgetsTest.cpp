/*
 * Drives small UI components through simulated frames and checks what they leave behind: an active
 * flag, an animator state, a sprite, a label, a sorting order or a texture offset. A test usually
 * builds objects under the scene's root, sets the component's fields, advances the clock with
 * frame or seconds and reads the result. The clock in engine.time() is shared, and changing its
 * timeScale shows whether a component follows game time or real time. The auto-hiding panels also
 * depend on GarageUI::Instance, so one test creates and destroys that controller to see both
 * cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/PanelAnimator.h"
#include "tests/ui/UiScene.h"
#include "ui/AnimatedDash.h"
#include "ui/AutoDisable.h"
#include "ui/EnableTooltip.h"
#include "ui/FPSDisplay.h"
#include "ui/FpsDisplay.h"
#include "ui/GameplayNotification.h"
#include "ui/GarageUI.h"
#include "ui/RandomSpriteChanger.h"
#include "ui/SetCursor.h"
#include "ui/canvasEnable.h"

using namespace qf;

namespace {

// Adds to the scene a ready-made hiding panel and a way to advance time by a duration instead of a
// number of frames.
class SmallWidgetsTest : public UiScene {
protected:

    // A panel with its animator and a self-hiding AutoDisable, hidden to begin with.
    AutoDisable& panel(bool warning, SceneObject* parent = nullptr) {
        SceneObject& o = box(parent ? *parent : root, warning ? "WarningPanel" : "FadePanel", {640, 360}, {400, 80});
        o.addComponent<UiImage>(Color(0, 0, 0, 0.8f));
        o.addComponent<PanelAnimator>();
        // The object is switched off before AutoDisable is added, because activation runs the
        // component's show step. This way the test can set the time first and then show the panel
        // itself.
        o.setActive(false);
        AutoDisable& a = o.addComponent<AutoDisable>();
        a.isWarningImage = warning;
        return a;
    }
    // Half a frame is added before the cut to int, so a quotient that comes out just under 23
    // still gives 23 frames.
    void seconds(float s, float dt = 0.1f) { frames(int(s / dt + 0.5f), dt); }
};

TEST_F(SmallWidgetsTest, WarningHidesAfterItsTimeAndARestartStartsTheTimeAgain) {
    AutoDisable& w = panel(true);
    w.TimeToDisable = 2.5f;
    // The panel was built hidden, so restart has to activate the object as well as start the
    // animation and the countdown.
    w.restart();
    SceneObject& o = w.object();
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(o.component<PanelAnimator>()->currentState(), "Warning Image");

    seconds(2);
    w.restart();  // shown again while it is showing
    EXPECT_FLOAT_EQ(o.component<PanelAnimator>()->stateTime(), 0) << "the animation starts over too";
    seconds(2.3f);
    EXPECT_TRUE(o.activeSelf()) << "4.3 s after the first show, 2.3 s after the restart";
    // 2.3 s and 0.4 s make 2.7 s since the restart, past the 2.5 s that were set.
    seconds(0.4f);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_FLOAT_EQ(w.TimeToDisable, 3) << "a hidden warning goes back to 3 s";
}

// The countdown runs on game time: a hundred frames at time scale 0 use up none of it. After that
// 1.8 s is still short of the 2 s and 2.2 s is past it.
TEST_F(SmallWidgetsTest, WarningShownDuringAPauseWaitsForPlay) {
    AutoDisable& w = panel(true);
    engine.time().timeScale = 0;
    w.restart();
    seconds(10);
    EXPECT_TRUE(w.object().activeSelf());
    engine.time().timeScale = 1;
    seconds(1.8f);  // its first showing uses the default of 2 s
    EXPECT_TRUE(w.object().activeSelf());
    seconds(0.4f);
    EXPECT_FALSE(w.object().activeSelf());
}

// The time set by the caller holds for one showing. Once hidden, a fade panel goes back to 1 s,
// where a warning goes back to 3 s.
TEST_F(SmallWidgetsTest, FadePanelTakesTheTimeItsCallerSetsAndFallsBackToOneSecond) {
    AutoDisable& f = panel(false);
    f.TimeToDisable = 0.5f;  // as the garage and level fades ask
    f.restart();
    EXPECT_EQ(f.object().component<PanelAnimator>()->currentState(), "Fade Panel");
    seconds(0.4f);
    EXPECT_TRUE(f.object().activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(f.object().activeSelf());
    EXPECT_FLOAT_EQ(f.TimeToDisable, 1);

    // Showing the object by activating it runs the same step.
    f.object().setActive(true);
    // This showing uses the 1 s fallback: visible at 0.9 s, hidden by 1.1 s.
    seconds(0.9f);
    EXPECT_TRUE(f.object().activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(f.object().activeSelf());
}

// The panel hangs under the second object, which stays active throughout, and the test switches
// the first. The skip therefore depends on the object held in GarageUI's garagepanel, not on
// whether the panel's own parent is active.
TEST_F(SmallWidgetsTest, PanelUnderAnInactiveGarageOfTheMenuSkipsItsAnimation) {
    SceneObject& garage = qf::createObject("GaragePanel", &root);
    SceneObject& sameName = qf::createObject("GaragePanel", &root);  // a parent with the garage panel's name
    AutoDisable& fade = panel(false, &sameName);
    fade.TimeToDisable = 1;
    PanelAnimator& anim = *fade.object().component<PanelAnimator>();

    fade.restart();
    EXPECT_EQ(anim.currentState(), "Fade Panel") << "no menu controller: it plays";

    SceneObject& menu = qf::createObject("GarageUI");
    menu.addComponent<GarageUI>().garagepanel = garage;
    ASSERT_TRUE(GarageUI::Instance);
    garage.setActive(false);
    // A fade panel plays "Fade Panel" when shown, so this other state serves as a marker: if it is
    // still there after restart, no animation was started.
    anim.play("Warning Image");
    fade.restart();
    EXPECT_EQ(anim.currentState(), "Warning Image") << "skipped while the garage is inactive";
    seconds(1.1f);
    EXPECT_FALSE(fade.object().activeSelf()) << "the hide still comes";

    garage.setActive(true);
    fade.restart();
    EXPECT_EQ(anim.currentState(), "Fade Panel");

    engine.destroy(menu);  // the menu controller is gone
    // The frame lets the destroy take effect, after which Instance must read as empty. The
    // inactive garage then no longer matters and the animation plays again.
    frame();
    ASSERT_FALSE(GarageUI::Instance);
    garage.setActive(false);
    anim.play("Warning Image");
    fade.restart();
    EXPECT_EQ(anim.currentState(), "Fade Panel");
}

// Starting at second ten shows that the five seconds count from the notification's creation and
// not from the start of the engine: it is there at 14.8 s and gone at 15.1 s.
TEST_F(SmallWidgetsTest, NotificationMadeAtSecondTenIsGoneAtFifteen) {
    seconds(10);
    ASSERT_NEAR(engine.time().time, 10, 1e-3);
    SceneObject& n = qf::createObject("Notification", &root);
    n.addComponent<GameplayNotification>();
    // The Ref turns false when the object is destroyed, whereas the plain reference n must not be
    // used after that.
    Ref<SceneObject> ref(n);
    seconds(4.8f);
    EXPECT_TRUE(ref);
    seconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(SmallWidgetsTest, RandomSpriteChangerWithOneSpriteKeepsItAndCountsItsInterval) {
    auto pictureA = std::make_shared<Image>(4, 4, Color::red());
    auto pictureB = std::make_shared<Image>(4, 4, Color::white());
    SceneObject& o = box(root, "image", {100, 100}, {50, 50});
    // The image starts with a picture that is not in the array, so the first change can be seen.
    UiImage& img = o.addComponent<UiImage>(Sprite{pictureB});
    RandomSpriteChanger& r = o.addComponent<RandomSpriteChanger>();
    r.imageToChange = img;
    r.spriteArray = {Sprite{pictureA}};
    r.changeInterval = 0.5f;
    engine.time().timeScale = 0;  // real time drives it

    // The first frame just sets the next change half a second ahead and leaves the picture as it
    // was.
    frame(0.1f);
    float first = r.nextChangeTime;
    EXPECT_NEAR(first, engine.time().realtimeSinceStartup + 0.5, 1e-4);
    EXPECT_EQ(img.sprite.image, pictureB);
    seconds(0.55f);
    EXPECT_EQ(img.sprite.image, pictureA);
    EXPECT_GT(r.nextChangeTime, first + 0.45f);
    // With one sprite the second change cannot be seen in the picture, so the moved change time is
    // what proves that it happened.
    float second = r.nextChangeTime;
    seconds(0.55f);
    EXPECT_EQ(img.sprite.image, pictureA);
    EXPECT_GT(r.nextChangeTime, second + 0.45f);
}

// Each frame of 0.11 s is longer than the 0.1 s interval, so the frames bring well over a hundred
// picks. With even odds, the chance that one of three sprites never turns up is negligible.
TEST_F(SmallWidgetsTest, RandomSpriteChangerPicksAmongAllItsSprites) {
    SceneObject& o = box(root, "image", {100, 100}, {50, 50});
    UiImage& img = o.addComponent<UiImage>();
    RandomSpriteChanger& r = o.addComponent<RandomSpriteChanger>();
    r.imageToChange = img;
    for (int i = 0; i < 3; ++i) r.spriteArray.push_back(Sprite{std::make_shared<Image>(1, 1, Color::white())});
    r.changeInterval = 0.1f;
    std::set<const Image*> shown;
    for (int i = 0; i < 120; ++i) {
        frame(0.11f);
        // The image starts without a sprite and the first frame only schedules a change, so an
        // empty picture must not count as one of the three.
        if (img.sprite.image) shown.insert(img.sprite.image.get());
    }
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(SmallWidgetsTest, RandomSpriteChangerWithoutSpritesSaysSoAndStops) {
    SceneObject& o = box(root, "image", {100, 100}, {50, 50});
    RandomSpriteChanger& r = o.addComponent<RandomSpriteChanger>();
    r.imageToChange = o.addComponent<UiImage>();
    // Capturing starts before the first frame, since that is when the component complains and
    // disables itself.
    testing::internal::CaptureStderr();
    frame();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Image or sprite array not set!"), std::string::npos);
    EXPECT_FALSE(r.enabled());
}

// The flag starts out on, so the first trigger turns it off and hides the tooltip.
TEST_F(SmallWidgetsTest, TooltipToggleHidesFirstThenShows) {
    SceneObject& tip = qf::createObject("Tooltip", &root);
    EnableTooltip& t = root.addComponent<EnableTooltip>();
    t.Tooltip = tip;
    t.TriggerToolTip();
    EXPECT_FALSE(t.enable);
    EXPECT_FALSE(tip.activeSelf());
    t.TriggerToolTip();
    EXPECT_TRUE(t.enable);
    EXPECT_TRUE(tip.activeSelf());
}

TEST_F(SmallWidgetsTest, FrameTimeOverlayOwnsTheFrameRateAndReadsItsSmoothedTime) {
    engine.time().targetFrameRate = 30;
    // Adding the component is enough to switch vSync off and replace the 30 with 45; no frame has
    // run yet.
    FPSDisplay& d = root.addComponent<FPSDisplay>();
    EXPECT_FALSE(engine.time().vSync);
    EXPECT_EQ(engine.time().targetFrameRate, 45);

    frame(1.0f / 30);
    EXPECT_NEAR(d.deltaTime, 0.1f / 30, 1e-6) << "10 % of the way from 0 in a thirtieth of a second";
    // Back to 0, so both measurements start from the same gap. A frame of 1/60 s leaves the square
    // root of 0.9 of the gap, and two of them leave 0.9, as one frame of 1/30 s does.
    d.deltaTime = 0;
    frame(1.0f / 60);
    frame(1.0f / 60);
    EXPECT_NEAR(d.deltaTime, (1.0f / 60) * (1 - 0.9f), 1e-5) << "the same share in two sixtieths";
    engine.time().targetFrameRate = 30;  // another part asks for 30
    // The target is set again in each frame, so a value written by other code lasts until the next
    // one.
    frame(0.1f);
    EXPECT_EQ(engine.time().targetFrameRate, 45);

    struct Case {
        float dt;
        const char* text;
    };
    // The rate is the inverse of the smoothed time, rounded to whole frames: 1 / 0.0123 is 81.3
    // and shows as 81.
    for (Case c : {Case{0.02f, "20.0 ms (50 fps)"}, Case{0.0123f, "12.3 ms (81 fps)"}, Case{1.0f / 60, "16.7 ms (60 fps)"}}) {
        d.deltaTime = c.dt;
        EXPECT_EQ(d.labelText(), c.text);
    }

    // The last case left the smoothed time at 1/60, and frames of the same length hold it there.
    // After 200 frames there is still one label, so the list does not pile up from frame to frame.
    for (int i = 0; i < 200; ++i) frame(1.0f / 60);
    ASSERT_EQ(ui.labels().size(), 1u);
    const UiSystem::Label& l = ui.labels()[0];
    EXPECT_EQ(l.text, "16.7 ms (60 fps)");
    EXPECT_EQ(l.rect, (Rectangle{0, 0, 1280, 14}));  // 2 % of 720, whole pixels
    EXPECT_EQ(l.style.fontSize, 14);
    EXPECT_EQ(l.style.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(l.style.textColor, Color(0, 0, 0.5f, 1));
    EXPECT_FALSE(ui.drawList().commands.empty()) << "the label is drawn";
}

// Counting starts with the first frame and closes when more than a second has passed. The fifth
// frame comes exactly 1 s after the first and is not enough, so the sixth closes the count with 6.
// Later counts start from 0 and hold 5.
TEST_F(SmallWidgetsTest, FrameCounterShowsTheFramesOfEachSecond) {
    FpsDisplay& d = root.addComponent<FpsDisplay>();
    d.textStyle.fontSize = 20;
    frames(5, 0.25f);
    EXPECT_EQ(d.lastFps, 0);
    frame(0.25f);  // 1.25 s after the first frame: more than a second
    EXPECT_EQ(d.lastFps, 6);
    EXPECT_EQ(d.fps, 0);
    frames(5, 0.25f);
    EXPECT_EQ(d.lastFps, 5);
    ASSERT_EQ(ui.labels().size(), 1u);
    EXPECT_EQ(ui.labels()[0].text, "5");
    EXPECT_EQ(ui.labels()[0].rect, (Rectangle{450, 5, 30, 30}));
    EXPECT_EQ(ui.labels()[0].style.fontSize, 20);
}

TEST_F(SmallWidgetsTest, CanvasComesToTheFrontWhileItsObjectIsEnabled) {
    SceneObject& popup = makeCanvas("popup", 0);
    Button& under = button(root, "under", {300, 300}, {100, 100});
    Button& over = button(popup, "over", {300, 300}, {100, 100});
    int u = 0, o = 0;
    under.onClick.add([&] { ++u; });
    over.onClick.add([&] { ++o; });
    // The root canvas lies above the popup at first, so the first tap reaches the button
    // underneath.
    root.component<Canvas>()->sortingOrder = 10;

    SceneObject& holder = qf::createObject("holder");
    // Inactive before canvasEnable is added, so that its enable step runs later, when the canvas
    // has been set.
    holder.setActive(false);
    holder.addComponent<canvasEnable>().canvas = *popup.component<Canvas>();
    tap({300, 300});
    EXPECT_EQ(u, 1);
    holder.setActive(true);
    EXPECT_EQ(popup.component<Canvas>()->sortingOrder, 1000);
    tap({300, 300});
    EXPECT_EQ(o, 1);
    holder.setActive(false);
    EXPECT_EQ(popup.component<Canvas>()->sortingOrder, 0);
}

TEST_F(SmallWidgetsTest, DashScrollsTheLineTextureBySpeedTimesFrameTime) {
    SceneObject& o = qf::createObject("dash");
    LineRenderer& line = o.addComponent<LineRenderer>();
    AnimatedDash& dash = o.addComponent<AnimatedDash>();
    dash.Speed = 2;
    // The test does not set LR: by the end of the first frame the dash has found the LineRenderer
    // on its own object.
    frame(0.1f);
    EXPECT_EQ(dash.LR.get(), &line);
    float before = dash.iteration;
    frames(4, 0.1f);
    // Four frames of 0.1 s at speed 2 add 0.8. Comparing differences keeps the check free of what
    // the first frame added.
    EXPECT_NEAR(dash.iteration - before, 0.8f, 1e-5);
    EXPECT_FLOAT_EQ(line.material.textureOffset.x, dash.iteration);
    EXPECT_EQ(line.material.textureOffset.y, 0);
    before = dash.iteration;
    // At half time scale the same frame adds 2 x 0.1 x 0.5 = 0.1.
    engine.time().timeScale = 0.5f;
    frame(0.1f);
    EXPECT_NEAR(dash.iteration - before, 0.1f, 1e-5) << "scaled frame time";
}

TEST_F(SmallWidgetsTest, CursorPictureGoesToTheRenderer) {
    // The engine takes ownership of the renderer and hands back a reference. It is added first so
    // that it is in place when the cursor is set.
    Renderer& r = engine.addModule(std::make_unique<NullRenderer>());
    auto arrow = std::make_shared<Image>(16, 16, Color::white());
    root.addComponent<SetCursor>().CursorTexture = arrow;
    frame();
    EXPECT_EQ(r.cursor(), arrow);
}

}  // namespace
