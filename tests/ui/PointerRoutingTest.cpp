/*
 * Sends simulated pointers at overlapping buttons and checks which one gets the press, the release
 * and the click. Each test builds its widgets under root or under a canvas of its own, attaches a
 * Counts to the buttons it follows, and then taps or goes through press, moveTo and release
 * separately. Counters are not reset within a test, so a later expectation includes earlier taps:
 * a click count that stays at 1 means the latest tap did not click that button. Positions give a
 * widget's centre, measured from a corner of its parent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspector.h"
#include "tests/ui/UiScene.h"

using namespace qf;

namespace {

// Tallies the events of one button. The callbacks capture this, so a Counts must stay at the same
// address while its button can still fire; copying it after watch() would leave the callbacks
// counting in the old object.
struct Counts {
    int clicks = 0, presses = 0, releases = 0;
    void watch(Button& b) {
        b.onClick.add([this] { ++clicks; });
        b.onPress.add([this] { ++presses; });
        b.onRelease.add([this] { ++releases; });
    }
};

class PointerRoutingTest : public UiScene {};

// The buttons are 200 wide and centred at x 200 and 250, so they cover 100 to 300 and 150 to 350.
// A tap at 260 hits both, one at 120 only the first.
TEST_F(PointerRoutingTest, ClickOverOverlappingButtonsReachesOnlyTheTopmost) {
    Button& below = button(root, "below", {200, 200}, {200, 100});
    Button& above = button(root, "above", {250, 200}, {200, 100});  // later sibling: drawn on top
    Counts b, a;
    b.watch(below);
    a.watch(above);

    tap({260, 200});  // inside both
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_EQ(b.presses, 0);

    tap({120, 200});  // only the lower one is there
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(a.clicks, 1);
}

// Three buttons share one spot on canvases of order 5, 0 and -1. The test removes the current
// winner twice, by lowering its order and then by disabling its canvas, so each tap shows who is
// next in line.
TEST_F(PointerRoutingTest, HigherSortingOrderCanvasWinsWhateverTheCreationOrder) {
    SceneObject& front = makeCanvas("front", 5);
    SceneObject& back = makeCanvas("back", -1);  // created last, still behind
    Button& onFront = button(front, "f", {300, 300}, {100, 100});
    Button& onBack = button(back, "b", {300, 300}, {100, 100});
    Button& onRoot = button(root, "r", {300, 300}, {100, 100});
    Counts f, b, r;
    f.watch(onFront);
    b.watch(onBack);
    r.watch(onRoot);

    tap({300, 300});
    EXPECT_EQ(f.clicks, 1);
    // Neither button underneath may get the tap as well; the sum is zero only if both counts are.
    EXPECT_EQ(r.clicks + b.clicks, 0);

    front.component<Canvas>()->sortingOrder = -5;
    tap({300, 300});
    EXPECT_EQ(r.clicks, 1);  // order 0 is now the highest
    EXPECT_EQ(f.clicks, 1);

    root.component<Canvas>()->setEnabled(false);
    tap({300, 300});
    EXPECT_EQ(b.clicks, 1);  // -1 beats -5 once order 0 is gone
}

TEST_F(PointerRoutingTest, AmongCanvasesOfEqualOrderTheLaterOneIsOnTop) {
    SceneObject& later = makeCanvas("later", 0);
    Button& onRoot = button(root, "r", {300, 300}, {100, 100});
    Button& onLater = button(later, "l", {300, 300}, {100, 100});
    Counts r, l;
    r.watch(onRoot);
    l.watch(onLater);
    tap({300, 300});
    EXPECT_EQ(l.clicks, 1);
    EXPECT_EQ(r.clicks + r.presses, 0);
    // The list runs from back to front, so drawing order and pointer priority can be compared: the
    // canvas that won the tap is also the last entry.
    std::vector<Canvas*> order = ui.canvases();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), later.component<Canvas>()) << "drawn last";
}

// Runs through three rules for a canvas inside another: it inherits the fade and the blocking of
// the group above it, it beats its parent canvas's graphics, and its own order does not lift it
// over a separate root canvas.
TEST_F(PointerRoutingTest, NestedCanvasesObeyTheirParentsAndSortInsideThem) {
    Button& under = button(root, "under", {300, 300}, {100, 100});
    SceneObject& hidden = box(root, "hidden", {300, 300}, {100, 100});
    CanvasGroup& fade = hidden.addComponent<CanvasGroup>();
    fade.alpha = 0;
    fade.blocksRaycasts = false;
    // The box is 100 wide and centred at 300, so it starts at 250; an offset of 50 inside it lands
    // on 300 again. The nested button therefore lies exactly over the one called under.
    SceneObject& inner = box(hidden, "inner", {50, 50}, {100, 100});
    inner.addComponent<Canvas>().sortingOrder = 10;
    Button& onInner = button(inner, "onInner", {50, 50}, {100, 100});
    Counts u, i;
    u.watch(under);
    i.watch(onInner);

    tap({300, 300});
    EXPECT_EQ(u.clicks, 1) << "the faded group lets pointers through its nested canvas";
    EXPECT_EQ(i.presses, 0);
    // The layout items of the nested canvas must carry the outer group's values, since the
    // CanvasGroup sits on the parent object and not on inner itself.
    for (const UiSystem::Item& it : ui.layout(*inner.component<Canvas>(), {1280, 720})) {
        EXPECT_FLOAT_EQ(it.alpha, 0);
        EXPECT_FALSE(it.hits);
    }

    fade.alpha = 1;
    fade.blocksRaycasts = true;
    tap({300, 300});
    EXPECT_EQ(i.clicks, 1) << "above its parent canvas's own graphics";
    EXPECT_EQ(UiInspector::findButton("onInner"), &onInner) << "listed with its root canvas";

    // Its sortingOrder of 10 counts among its siblings only, not against other roots.
    SceneObject& front = makeCanvas("front", 1);
    // Order 1 is enough to win here: root has order 0, and the nested 10 is compared only within
    // root.
    Button& onFront = button(front, "onFront", {300, 300}, {100, 100});
    Counts f;
    f.watch(onFront);
    tap({300, 300});
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(i.clicks, 1);
}

TEST_F(PointerRoutingTest, AFadedPanelBlocksPointersUntilItStopsBlockingRaycasts) {
    Button& below = button(root, "below", {300, 300}, {100, 100});
    SceneObject& panel = box(root, "panel", {300, 300}, {400, 400});
    panel.addComponent<UiImage>(Color::black());
    CanvasGroup& group = panel.addComponent<CanvasGroup>();
    // The panel stays in place with a fully transparent group, which separates what is seen from
    // what is hit. Only blocksRaycasts decides whether the button below is reached.
    group.alpha = 0;
    Counts b;
    b.watch(below);
    tap({300, 300});
    EXPECT_EQ(b.clicks, 0) << "alpha alone does not let pointers through";
    group.blocksRaycasts = false;
    tap({300, 300});
    EXPECT_EQ(b.clicks, 1);
}

TEST_F(PointerRoutingTest, NonInteractableButtonBlocksButDoesNotFire) {
    Button& below = button(root, "below", {200, 200}, {100, 100});
    Button& above = button(root, "above", {200, 200}, {100, 100});
    Counts b, a;
    b.watch(below);
    a.watch(above);
    // Both buttons cover the same square, so a tap that got through the disabled one would show up
    // in the lower button's counts.
    above.setInteractable(false);

    tap({200, 200});
    EXPECT_EQ(a.clicks + a.presses + a.releases, 0);
    EXPECT_EQ(b.clicks + b.presses, 0) << "the disabled button still covers the one below";
    above.click();
    EXPECT_EQ(a.clicks, 0) << "code cannot click it either";

    above.setInteractable(true);
    tap({200, 200});
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(PointerRoutingTest, GraphicsThatDoNotCatchPointersLetThemThrough) {
    Button& target = button(root, "target", {200, 200}, {100, 100});
    Counts t;
    t.watch(target);
    // A label on top (text is no raycast target by default) and a see-through group.
    SceneObject& label = box(root, "label", {200, 200}, {100, 100});
    label.addComponent<Text>("Over the button");
    SceneObject& glass = box(root, "glass", {200, 200}, {100, 100});
    glass.addComponent<UiImage>(Color(1, 1, 1, 0.5f));
    CanvasGroup& group = glass.addComponent<CanvasGroup>();
    group.blocksRaycasts = false;

    tap({200, 200});
    EXPECT_EQ(t.clicks, 1);
    // Glass is the topmost object, so switching its blocking back on stops the second tap there
    // and the count stays at 1.
    group.blocksRaycasts = true;
    tap({200, 200});
    EXPECT_EQ(t.clicks, 1);
}

// The pedal covers x 1025 to 1175 and y 50 to 250. The first hold ends inside it and clicks; the
// second ends at 600, 400, outside it, and must still deliver the release so that a held control
// cannot stick.
TEST_F(PointerRoutingTest, HoldButtonPressesUntilReleasedAndSlidingOffCancelsTheClick) {
    Button& pedal = button(root, "pedal", {1100, 150}, {150, 200});
    Counts p;
    p.watch(pedal);

    press({1100, 150});
    EXPECT_EQ(p.presses, 1);
    EXPECT_TRUE(pedal.pressed());
    frames(30);  // held
    EXPECT_EQ(p.releases, 0);
    release({1100, 150});
    EXPECT_EQ(p.releases, 1);
    EXPECT_EQ(p.clicks, 1);
    EXPECT_FALSE(pedal.pressed());

    press({1100, 150});
    moveTo({600, 400});  // off the pedal while held
    EXPECT_TRUE(pedal.pressed());
    release({600, 400});
    EXPECT_EQ(p.presses, 2);
    EXPECT_EQ(p.releases, 2) << "the release reaches the pressed button wherever it happens";
    EXPECT_EQ(p.clicks, 1) << "no click when let go elsewhere";
}

// The last argument is the pointer id. Each id keeps its own pressed button, so lifting finger 1
// must leave finger 2's button down.
TEST_F(PointerRoutingTest, TwoFingersHoldTwoButtonsIndependently) {
    Button& left = button(root, "left", {150, 150}, {150, 150});
    Button& right = button(root, "right", {1100, 150}, {150, 150});
    press({150, 150}, 1);
    press({1100, 150}, 2);
    EXPECT_TRUE(left.pressed());
    EXPECT_TRUE(right.pressed());
    release({150, 150}, 1);
    EXPECT_FALSE(left.pressed());
    EXPECT_TRUE(right.pressed());
}

// The button covers x 200 to 400, so both fingers are inside. Press fires for the first finger
// down, while release and click wait for the last finger up.
TEST_F(PointerRoutingTest, OneButtonHeldByTwoFingersReleasesWithTheLastAndClicksOnce) {
    Button& b = button(root, "b", {300, 300}, {200, 200});
    Counts c;
    c.watch(b);
    press({250, 300}, 1);
    press({350, 300}, 2);
    EXPECT_EQ(c.presses, 1);
    release({250, 300}, 1);
    EXPECT_TRUE(b.pressed()) << "the second finger still holds it";
    EXPECT_EQ(c.releases + c.clicks, 0);
    release({350, 300}, 2);
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(c.releases, 1);
    EXPECT_EQ(c.clicks, 1);
}

TEST_F(PointerRoutingTest, LosingFocusCancelsHeldPointersWithoutAClick) {
    Button& b = button(root, "b", {300, 300}, {200, 200});
    Counts c;
    c.watch(b);
    press({300, 300});
    engine.input().releaseAll();  // what the window does on focus loss or minimise
    // The cancel is checked after a frame has run. It counts as a release without a click, and the
    // late button-up that follows must not add a second release.
    frame();
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(c.releases, 1);
    EXPECT_EQ(c.clicks, 0);
    release({300, 300});  // the button-up that arrives once focus is back
    frames(2);
    EXPECT_EQ(c.clicks, 0);
    EXPECT_EQ(c.releases, 1);

    // A press and its cancel inside one frame never reach the button.
    engine.input().pointerDown(0, {300, 300});
    engine.input().releaseAll();
    frames(2);
    EXPECT_EQ(c.presses, 1);
    tap({300, 300});
    EXPECT_EQ(c.clicks, 1) << "the next press works as usual";
}

TEST_F(PointerRoutingTest, HeldButtonMadeNonInteractableReleasesWithoutAClick) {
    Button& b = button(root, "b", {300, 300}, {200, 200});
    Counts c;
    c.watch(b);
    press({300, 300});
    // The release is expected at once, with no frame in between, so code that disables a held
    // button can rely on onRelease having run.
    b.setInteractable(false);
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(c.releases, 1);
    // Interactable again before the finger lifts: the old press has already ended, so lifting over
    // the button must neither click nor release a second time.
    b.setInteractable(true);
    release({300, 300});
    EXPECT_EQ(c.clicks, 0);
    EXPECT_EQ(c.releases, 1);
}

TEST_F(PointerRoutingTest, HeldButtonThatIsHiddenReleases) {
    Button& pedal = button(root, "pedal", {200, 200}, {100, 100});
    Counts p;
    p.watch(pedal);
    press({200, 200});
    // Deactivating the object ends the hold immediately. Without this a hidden pedal would stay
    // pressed, because the later pointer release must not reach it again.
    pedal.object().setActive(false);
    EXPECT_EQ(p.releases, 1);
    EXPECT_FALSE(pedal.pressed());
    release({200, 200});
    EXPECT_EQ(p.releases, 1);
    EXPECT_EQ(p.clicks, 0);
}

TEST_F(PointerRoutingTest, PressedAndDisabledTintsShowOnTheButtonGraphic) {
    Button& b = button(root, "b", {200, 200}, {100, 100});
    // The reference is to the image on the button's own object, whose tint the button changes as
    // its state changes.
    UiImage& img = *b.object().component<UiImage>();
    press({200, 200});
    EXPECT_EQ(img.tint, b.pressedColor);
    release({200, 200});
    EXPECT_EQ(img.tint, b.normalColor);
    b.setInteractable(false);
    EXPECT_EQ(img.tint, b.disabledColor);
}

}  // namespace
