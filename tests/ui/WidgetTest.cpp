/*
 * Checks the UI widgets by their results: values, screen rectangles, draw-list vertices and
 * rendered pixels. Some tests call populate, apply or rendered directly, while those about
 * pointers, scrolling or animation run whole frames. Time is passed in as fixed steps, so the
 * number of frames times the step tells how far a movement has got. The scroll tests share a
 * fixture whose list geometry their expected numbers rest on.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/UiPainter.h"
#include "tests/ui/UiScene.h"

using namespace qf;

namespace {

// Area covered by the triangles of a draw list.
float coveredArea(const DrawList2D& list) {
    float area = 0;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        Vec2 a = list.vertices[list.indices[i]].position;
        Vec2 b = list.vertices[list.indices[i + 1]].position;
        Vec2 c = list.vertices[list.indices[i + 2]].position;
        // Half the absolute cross product of two edges is the triangle's area, whatever its
        // winding. Overlapping triangles count twice, so a fill drawn over itself reads as too
        // large.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

class WidgetTest : public UiScene {};

TEST_F(WidgetTest, FillAmountIsAlwaysClampedToTheUnitRange) {
    UiImage& img = box(root, "gauge", {100, 100}, {50, 50}).addComponent<UiImage>();
    struct Case {
        float in, out;
    };
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through. Its case pins the result to 0.
    const Case cases[] = {{-0.5f, 0}, {0.3f, 0.3f}, {1.7f, 1}, {std::numeric_limits<float>::infinity(), 1},
                          {-std::numeric_limits<float>::infinity(), 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        img.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(img.fillAmount(), c.out) << "in " << c.in;
    }
    // Gauges burnt by small steps end exactly at 0 and read full exactly at 1.
    img.setFillAmount(0.05f);
    // The steps give 0.03, 0.01 and then -0.01, which the clamp turns into exactly 0. That is why
    // the check needs no tolerance.
    for (int i = 0; i < 3; ++i) img.setFillAmount(img.fillAmount() - 0.02f);
    EXPECT_EQ(img.fillAmount(), 0.0f);
    // Sixty steps of 0.05 add up to 3, far past 1, so rounding in the single steps cannot leave
    // the gauge just short of full.
    for (int i = 0; i < 60; ++i) img.setFillAmount(img.fillAmount() + 0.05f);
    EXPECT_EQ(img.fillAmount(), 1.0f);
}

TEST_F(WidgetTest, RadialAndHorizontalFillsCoverTheirFractionOfTheRect) {
    const Rectangle r{100, 100, 200, 120};  // not square: the sweep is in the image's own square
    struct Case {
        UiImage::FillMethod method;
        UiImage::FillOrigin origin;
        bool clockwise;
        float fill;
    };
    using M = UiImage::FillMethod;
    using O = UiImage::FillOrigin;
    // The radial fills are all multiples of an eighth. In a square, the wedge of 45 degrees from
    // the middle of an edge to a corner is exactly an eighth of the area, but other angles do not
    // match their share of it. Stretching the square to the rect keeps these ratios.
    const Case cases[] = {
        {M::Radial360, O::Top, true, 0.25f},   {M::Radial360, O::Top, true, 0.5f},
        {M::Radial360, O::Top, true, 0.75f},   {M::Radial360, O::Top, true, 1.0f},
        {M::Radial360, O::Left, false, 0.5f},  {M::Radial360, O::Bottom, true, 0.125f},
        {M::Horizontal, O::Left, true, 0.3f},  {M::Horizontal, O::Right, true, 0.6f},
        {M::Vertical, O::Bottom, true, 0.4f},  {M::Radial360, O::Top, true, 0.0f},
    };
    for (const Case& c : cases) {
        UiImage img;
        img.setFilled(c.method, c.origin, c.fill);
        img.fillClockwise = c.clockwise;
        DrawList2D list;
        UiPainter painter(list);
        img.populate(painter, r, Color::white(), 1);
        // Horizontal 0.3 of this 200 by 120 rect should cover 60 by 120, which is 7200 of 24000.
        EXPECT_NEAR(coveredArea(list) / r.area(), c.fill, 1e-4) << "method " << int(c.method) << " fill " << c.fill;
        for (const Vertex2D& v : list.vertices) EXPECT_TRUE(r.contains(v.position));
    }
}

TEST_F(WidgetTest, RadialFillFromTheTopSweepsClockwise) {
    const Rectangle r{0, 0, 100, 100};
    UiImage img;
    img.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 0.25f);
    DrawList2D list;
    UiPainter painter(list);
    img.populate(painter, r, Color::white(), 1);
    // A quarter from twelve o'clock clockwise is the top-right quadrant.
    for (const Vertex2D& v : list.vertices) {
        // The y axis points up, so the top half of the rect is where y is 50 or more.
        EXPECT_GE(v.position.x, 50 - 1e-3);
        EXPECT_GE(v.position.y, 50 - 1e-3);
    }
}

TEST_F(WidgetTest, SliderClampsEveryWriteAndFollowsThePointer) {
    SceneObject& s = box(root, "slider", {640, 100}, {400, 40});
    s.addComponent<UiImage>();
    Slider& slider = s.addComponent<Slider>();
    SceneObject& fill = qf::createObject("fill", &s);
    UiRect& fillRect = fill.addComponent<UiRect>();
    fillRect.stretch();
    // The slider shows its value through this rect's right anchor, so the checks below read
    // anchorMax.x as the filled share of the range.
    slider.fillRect = fillRect;
    std::vector<float> seen;
    slider.onValueChanged.add([&](float v) { seen.push_back(v); });

    // The listener gets the value after clamping: 7 arrives as 1 and -3 as 0.
    slider.setValue(0.25f);
    slider.setValue(7);
    slider.setValue(-3);
    slider.setValue(-1);  // already at the minimum: no event
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));
    EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 0);

    // Press at three quarters across, then drag past the right end.
    press({440 + 300, 100});
    // The slider is 400 wide around x 640, so it starts at 440, and a press at 740 is 300 / 400 =
    // 0.75.
    EXPECT_NEAR(slider.value(), 0.75f, 1e-4);
    EXPECT_NEAR(fillRect.anchorMax.x, 0.75f, 1e-4);
    // The slider ends at x 840. A pointer at 1200 is outside it but still drives it, because the
    // press began on the slider.
    moveTo({1200, 110});
    EXPECT_FLOAT_EQ(slider.value(), 1);
    release({1200, 110});

    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    slider.setValue(3.6f);
    EXPECT_FLOAT_EQ(slider.value(), 4);
    // Whole numbers between uneven bounds stay whole and inside them.
    slider.minValue = 0.5f;
    slider.maxValue = 1.5f;
    // 1 is the only whole number from 0.5 to 1.5. Clamping 9 to 1.5 and then rounding would give
    // 2, outside the range, so the bounds must still hold after rounding.
    for (float v : {1.5f, 0.5f, 1.4f, 9.0f, -9.0f}) {
        slider.setValue(v);
        EXPECT_FLOAT_EQ(slider.value(), 1) << v;
    }
}

class ScrollViewTest : public UiScene {
protected:
    // A 300-high viewport at the screen's left over a column of 20 rows of 100.
    ScrollView* view = nullptr;
    UiRect* content = nullptr;
    std::vector<UiRect*> rows;

    void SetUp() override {
        // Covers y 210 to 510 on the screen. Three rows fit at a time, and the 2000 of content can
        // scroll by 2000 - 300 = 1700.
        SceneObject& v = box(root, "view", {200, 360}, {300, 300});
        v.addComponent<UiImage>(Color(0, 0, 0, 0.3f));
        view = &v.addComponent<ScrollView>();
        SceneObject& c = qf::createObject("content", &v);
        // Hangs from the viewport's top-left corner with no height of its own; the layout group
        // sets that from the rows. Raising anchoredPosition.y moves the content up and brings
        // later rows into view.
        content = &c.addComponent<UiRect>(Vec2(0, 1), Vec2(0, 0), Vec2(300, 0), Vec2(0, 1));
        c.addComponent<LayoutGroup>(LayoutGroup::Kind::Vertical);
        view->content = *content;
        for (int i = 0; i < 20; ++i) {
            SceneObject& row = box(c, "row" + std::to_string(i), {0, 0}, {300, 100});
            rows.push_back(row.component<UiRect>());
        }
        // One frame applies the layout, so the rows have their stacked places before a test reads
        // their rectangles.
        frame();
    }
    Rectangle viewport() const { return view->viewportRect(); }
};

TEST_F(ScrollViewTest, ScrollIntoViewEasesTheTargetIntoTheViewport) {
    const UiRect& target = *rows[12];
    Rectangle before = target.screenRect();
    ASSERT_LT(before.yMax(), viewport().y) << "starts below the viewport";

    // The second argument is a rate per second, so 2 takes half a second. Row 12 ends 1300 below
    // the content's top, and the least scroll that shows it whole is 1300 - 300 = 1000.
    view->scrollIntoView(target, 2.0f);  // half a second
    frames(6, 0.05f);
    Rectangle mid = target.screenRect();
    EXPECT_GT(mid.y, before.y);
    EXPECT_LT(mid.y, viewport().y) << "still on its way after 0.3 s";
    // Eleven steps of 0.05 make 0.55 s, just past the end of the half second.
    frames(5, 0.05f);
    Rectangle end = target.screenRect();
    EXPECT_FALSE(view->scrolling());
    EXPECT_NEAR(end.y, viewport().y, 0.01f) << "the least movement brings its bottom edge in";

    // Back up to the first row, while the game is paused: real time drives it.
    engine.time().timeScale = 0;
    view->scrollIntoView(*rows[0], 2.0f);
    frames(12, 0.05f);
    // Row 0 comes in from above, so the least movement lines up the top edges here, where row 12
    // lined up the bottom ones.
    EXPECT_NEAR(rows[0]->screenRect().yMax(), viewport().yMax(), 0.01f);
}

TEST_F(ScrollViewTest, EasedOutMovementCoversMostOfTheWayEarly) {
    const UiRect& target = *rows[10];
    float startY = target.screenRect().y;
    float goal = view->positionShowing(target).y;
    float from = content->anchoredPosition.y;
    view->scrollIntoView(target, 1.0f);
    frames(5, 0.05f);  // a quarter of the time
    // Share of the way covered so far. Even movement would give 0.25 after a quarter of the time,
    // so more than 0.4 shows that the start is the fast part.
    float progress = (content->anchoredPosition.y - from) / (goal - from);
    EXPECT_GT(progress, 0.4f);
    EXPECT_LT(progress, 1.0f);
    EXPECT_GT(target.screenRect().y, startY);
}

TEST_F(ScrollViewTest, DraggingScrollsWithinTheContentAndCancelsAButtonClick) {
    Button& b = rows[1]->object().addComponent<Button>();
    rows[1]->object().addComponent<UiImage>();
    int clicks = 0;
    b.onClick.add([&] { ++clicks; });
    Rectangle row1 = rows[1]->screenRect();
    Vec2 start = row1.center();

    press(start);
    moveTo(start + Vec2(0, 150));
    // The content can scroll by only 1700, so 5000 tests the stop at the end of the list.
    moveTo(start + Vec2(0, 5000));  // far past the end
    release(start + Vec2(0, 5000));
    EXPECT_EQ(clicks, 0);
    // The content's bottom edge stops on the viewport's bottom edge.
    EXPECT_NEAR(rows[19]->screenRect().y, viewport().y, 0.01f);

    // Dragging back the other way stops at the top.
    press(viewport().center());
    moveTo(viewport().center() - Vec2(0, 9000));
    release(viewport().center() - Vec2(0, 9000));
    EXPECT_NEAR(rows[0]->screenRect().yMax(), viewport().yMax(), 0.01f);

    // A plain tap clicks again: a drag cancels the click of its own press and leaves later presses
    // alone.
    tap(rows[1]->screenRect().center());
    EXPECT_EQ(clicks, 1);

    // A drag that comes back onto the pressed row is still a drag, not a click.
    Vec2 on = rows[1]->screenRect().center();
    press(on);
    moveTo(on + Vec2(0, 40));
    moveTo(on);
    release(on);
    // Guards the point of the test. The list has followed the pointer back, so the release does
    // land on the pressed row, and only the earlier drag can have stopped the click.
    ASSERT_TRUE(rows[1]->screenRect().contains(on));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportIsCutAndCannotBeHit) {
    int clicks = 0;
    for (int i : {5, 6}) {
        SceneObject& row = rows[i]->object();
        if (i == 6) row.addComponent<Canvas>();  // a row with a canvas of its own obeys the viewport too
        row.addComponent<UiImage>();
        row.addComponent<Button>().onClick.add([&] { ++clicks; });
        // With nothing scrolled, row 5 starts 500 below the viewport's top at y 510. Its upper
        // edge is at y 10, under the viewport's bottom at 210.
        Rectangle r = rows[i]->screenRect();
        ASSERT_LT(r.yMax(), viewport().y);
        tap(r.center());
    }
    EXPECT_EQ(clicks, 0);
    const DrawList2D& list = ui.drawList();
    // Checks the vertices themselves: what reaches the draw list must already end at the
    // viewport's edge.
    for (const Vertex2D& v : list.vertices) EXPECT_GE(v.position.y, viewport().y - 0.01f);

    // Dragging on a row with its own canvas still scrolls the list.
    SceneObject& row2 = rows[2]->object();
    row2.addComponent<Canvas>();
    row2.addComponent<UiImage>();
    const float before = content->anchoredPosition.y;
    Vec2 on = rows[2]->screenRect().center();
    ASSERT_TRUE(viewport().contains(on));
    press(on);
    moveTo(on + Vec2(0, 80));
    release(on + Vec2(0, 80));
    // The canvas scale is 1, so 80 pixels of drag are 80 layout units. The full distance counts,
    // with nothing lost to detecting the drag.
    EXPECT_NEAR(content->anchoredPosition.y - before, 80, 0.01f);
}

TEST_F(ScrollViewTest, ScrollIntoViewInTheStepThatBuildsTheListReachesTheTarget) {
    UiRect* target = nullptr;
    // These rows arrive after the frame in SetUp, so no layout has placed them when the scroll is
    // requested. A goal measured from their places at that moment would be wrong.
    for (int i = 20; i < 30; ++i) {
        SceneObject& row = box(content->object(), "row" + std::to_string(i), {0, 0}, {300, 100});
        if (i == 25) target = row.component<UiRect>();
    }
    view->scrollIntoView(*target, 2.0f);
    // Fifteen steps of 0.05 make 0.75 s, enough for the half second. Row 25 ends 2600 down, so the
    // list must scroll by 2300, beyond the 1700 that the first 20 rows allowed.
    frames(15, 0.05f);
    Rectangle t = target->screenRect();
    EXPECT_NEAR(t.y, viewport().y, 0.01f) << "row 25 sits on the viewport's bottom edge";
}

TEST_F(WidgetTest, NestedLayoutGroupsApplyDeepestFirst) {
    SceneObject& outer = box(root, "outer", {640, 360}, {300, 0});
    outer.addComponent<LayoutGroup>(LayoutGroup::Kind::Vertical);
    std::vector<SceneObject*> inner;
    for (int g = 0; g < 2; ++g) {
        SceneObject& group = box(outer, "inner", {0, 0}, {300, 100});
        group.addComponent<LayoutGroup>(LayoutGroup::Kind::Vertical);
        for (int i = 0; i < 3; ++i) box(group, "row", {0, 0}, {300, 50});
        inner.push_back(&group);
    }
    ui.applyLayouts();  // once: the inner groups must have their size before the outer one stacks them
    Rectangle top = outer.component<UiRect>()->screenRect();
    Rectangle second = inner[1]->component<UiRect>()->screenRect();
    // Each inner group grows from 100 to 3 * 50 = 150. If the outer group went first, it would
    // stack them at 100 each, putting the second 100 down and making itself 200 high.
    EXPECT_FLOAT_EQ(second.height, 150);
    EXPECT_FLOAT_EQ(top.yMax() - second.yMax(), 150);
    EXPECT_FLOAT_EQ(top.height, 300);
}

TEST_F(WidgetTest, CanvasScalesLayoutToTheWindow) {
    SceneObject& corner = box(root, "corner", {0, 0}, {100, 50});
    UiRect& r = *corner.component<UiRect>();
    // With the pivot at the box's lower-left corner and both anchors at the parent's top-right,
    // anchoredPosition is the offset between those two corners.
    r.pivot = {0, 0};
    r.anchorMin = r.anchorMax = {1, 1};
    r.anchoredPosition = {-120, -60};
    struct Case {
        int w, h;
        float scale;
    };
    // The last window is as wide as the first but twice as high. Its scale is the geometric mean
    // of the two ratios, sqrt(1 * 2), about 1.414.
    for (Case c : {Case{1280, 720, 1}, Case{2560, 1440, 2}, Case{640, 360, 0.5f}, Case{1280, 1440, std::sqrt(2.0f)}}) {
        UiFrame f = UiRect::frameOf(corner, Vec2(float(c.w), float(c.h)));
        EXPECT_NEAR(f.scale, c.scale, 1e-4);
        // At 2560 by 1440 the scale is 2, so x is 2560 - 240 = 2320 and y is 1440 - 120 = 1320.
        EXPECT_NEAR(f.rect.x, c.w - 120 * c.scale, 1e-3);
        EXPECT_NEAR(f.rect.y, c.h - 60 * c.scale, 1e-3);
        EXPECT_NEAR(f.rect.width, 100 * c.scale, 1e-3);
    }
    // Stretching with margins follows the parent's size.
    SceneObject& bar = qf::createObject("bar", &root);
    bar.addComponent<UiRect>().stretch(10, 20, 30, 40);
    UiFrame f = UiRect::frameOf(bar, Vec2(1280, 720));
    // The margins are left, right, bottom and top: the width is 1280 - 10 - 20 = 1250 and the
    // height 720 - 30 - 40 = 650.
    EXPECT_EQ(f.rect, (Rectangle{10, 30, 1250, 650}));
}

TEST_F(WidgetTest, RichTextTagsSplitRunsAndUnknownTagsStayText) {
    TextRun base{"", false, Color::white(), 20};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Color red{1, 0, 0, 1};
    // Anything that is not a valid tag stays in the run around it and does not split it: an
    // unknown tag, a closing tag with nothing open, a malformed colour. Closing a tag brings back
    // the style from before it, so the final "!" is white at 20 again.
    const Case cases[] = {
        {"plain", {{"plain", false, Color::white(), 20}}},
        {"a <b>bold</b> word", {{"a ", false, Color::white(), 20}, {"bold", true, Color::white(), 20},
                                {" word", false, Color::white(), 20}}},
        {"<color=#ff0000>red <size=15>small</size></color>!",
         {{"red ", false, red, 20}, {"small", false, red, 30}, {"!", false, Color::white(), 20}}},
        {"<i>not ours</i> </b>", {{"<i>not ours</i> </b>", false, Color::white(), 20}}},
        {"<color=#zz>x", {{"<color=#zz>x", false, Color::white(), 20}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", false, Color::white(), 20}}},
    };
    for (const Case& c : cases) {
        // The scale applies to sizes written in tags. The base size of 20 is already in pixels and
        // stays 20.
        std::vector<TextRun> got = RichText::parse(c.text, base, 2.0f);
        // <size=15> at a canvas scale of 2 is 30 pixels.
        EXPECT_EQ(got, c.runs) << c.text;
    }
    EXPECT_EQ(RichText::strip("<b>Reward</b> <color=#00ff00>500</color> Coins"), "Reward 500 Coins");
}

TEST_F(WidgetTest, TextRasterisesWithTheFontAndKeepsItsPicture) {
    SceneObject& o = box(root, "label", {640, 360}, {600, 100});
    Text& t = o.addComponent<Text>("Garage", 40, TextAnchor::MiddleCenter);
    ImagePtr small = t.rendered(1, 600);
    ASSERT_TRUE(small);
    int lit = 0;
    for (int y = 0; y < small->height; ++y)
        for (int x = 0; x < small->width; ++x) lit += small->pixel(x, y).a > 0.5f;
    EXPECT_GT(lit, 100);
    EXPECT_GT(small->width, 80);
    EXPECT_GE(small->height, 40);

    // Compares the picture pointers, so an equal picture drawn a second time would not pass.
    EXPECT_EQ(t.rendered(1, 600), small) << "unchanged text is not rasterised again";
    EXPECT_EQ(t.rasterCount(), 1);
    t.text = "<b>Garage</b>";
    ImagePtr bold = t.rendered(1, 600);
    EXPECT_GT(bold->width, small->width);
    // Font metrics are rounded at each size, so twice the scale need not give exactly twice the
    // height; 1.8 leaves room for that.
    EXPECT_GT(t.rendered(2, 600)->height, small->height * 1.8);

    t.text = "one two three four five six seven";
    // A wrap width of 0 turns wrapping off, which gives the height of a single line to compare
    // with.
    int oneLine = t.rendered(1, 0)->height;
    EXPECT_GE(t.rendered(1, 200)->height, oneLine * 2) << "wraps at the rect width";
    t.text = "";
    // Empty text gives a null picture, so users of rendered must test the pointer first.
    EXPECT_FALSE(t.rendered(1, 600));
}

TEST_F(WidgetTest, ColourTagsAreBakedIntoThePicture) {
    SceneObject& o = box(root, "label", {640, 360}, {600, 100});
    Text& t = o.addComponent<Text>("<color=#00ff00>IIII</color>", 40);
    ImagePtr img = t.rendered(1, 0);
    ASSERT_TRUE(img);
    bool green = false;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            Color c = img->pixel(x, y);
            // Glyph edges are only partly covered, so colour is judged on nearly opaque pixels
            // alone. The flag proves that at least one was found; without it a blank picture would
            // pass.
            if (c.a > 0.9f) {
                EXPECT_LT(c.r, 0.05f);
                EXPECT_GT(c.g, 0.95f);
                green = true;
            }
        }
    EXPECT_TRUE(green);
}

// Two null pictures do not count as the same, so texts that fail to render cannot pass as equal.
// The sizes are compared too, since 2 by 6 and 3 by 4 pictures hold equally many pixels.
bool samePicture(const ImagePtr& a, const ImagePtr& b) {
    return a && b && a->width == b->width && a->height == b->height && a->rgba == b->rgba;
}

TEST_F(WidgetTest, CarriageReturnsBreakLinesAndLongWordsBreakAtTheWrapWidth) {
    SceneObject& o = box(root, "label", {640, 360}, {600, 100});
    Text& t = o.addComponent<Text>("", 20);
    auto picture = [&](const char* text, float wrap = 0) {
        t.text = text;
        return t.rendered(1, wrap);
    };
    ImagePtr lf = picture("Coins\n500");
    EXPECT_TRUE(samePicture(picture("Coins\r\n500"), lf)) << "CRLF is one break";
    EXPECT_TRUE(samePicture(picture("Coins\r500"), lf)) << "a lone CR is a break";

    const int line = picture("Coins")->height;
    // The word has no blank to wrap at, so it must be broken between letters to stay within 100.
    ImagePtr word = picture("Supercalifragilisticexpialidocious", 100);
    EXPECT_LE(word->width, 100);
    EXPECT_GE(word->height, 3 * line);
    // Here the long word follows a short one, so breaking inside a word must also work when the
    // line has already begun.
    ImagePtr mixed = picture("Go Supercalifragilisticexpialidocious go", 100);
    EXPECT_LE(mixed->width, 100);
}

TEST_F(WidgetTest, GlyphsDejaVuLacksComeFromTheFallbackOrShowAsAReplacementMark) {
    SceneObject& o = box(root, "label", {640, 360}, {600, 100});
    Text& t = o.addComponent<Text>("", 40);
    TTF_Font* dejavu = FontCache::instance().font(false, 40);
    TTF_Font* symbola = FontCache::instance().fallback(40);
    ASSERT_TRUE(dejavu);
    ASSERT_TRUE(symbola) << "fonts-symbola is installed by tools/install-deps";
    const char* trophy = "\xF0\x9F\x8F\x86";  // U+1F3C6
    ASSERT_FALSE(TTF_GlyphIsProvided32(dejavu, 0x1F3C6));
    ASSERT_TRUE(TTF_GlyphIsProvided32(symbola, 0x1F3C6));
    int fromFallback = 0, box = 0, h = 0;
    TTF_SizeUTF8(symbola, trophy, &fromFallback, &h);
    TTF_SizeUTF8(dejavu, trophy, &box, &h);
    // Width is the only sign of which font drew the trophy, so the test means something only if
    // the fallback's glyph and the main font's missing-glyph box differ in width.
    ASSERT_NE(fromFallback, box);
    t.text = trophy;
    EXPECT_EQ(t.rendered(1, 0)->width, fromFallback);

    // No font has a private-use code point from plane 16, nor a broken byte: both show U+FFFD.
    t.text = "\xEF\xBF\xBD";
    ImagePtr mark = t.rendered(1, 0);
    t.text = "\xF4\x8F\xBF\xBD";
    EXPECT_TRUE(samePicture(t.rendered(1, 0), mark));
    // This byte opens a two-byte UTF-8 sequence whose second byte is absent.
    t.text = "\xC3";
    EXPECT_TRUE(samePicture(t.rendered(1, 0), mark));
    // A variation selector alone shapes nothing and draws nothing.
    t.text = "A\xEF\xB8\x8F";
    ImagePtr withSelector = t.rendered(1, 0);
    t.text = "A";
    EXPECT_TRUE(samePicture(t.rendered(1, 0), withSelector));
}

TEST_F(WidgetTest, TextLargerThanATextureIsDrawnInTilesThatFitIt) {
    ui.textureLimit = 64;
    SceneObject& o = box(root, "label", {640, 360}, {1000, 200});
    Text& t = o.addComponent<Text>("Quillfarrow garage", 40);
    frame();
    ImagePtr whole = t.rendered(1, 1000);
    ASSERT_TRUE(whole);
    // Makes sure the text is wider than the limit, or no cutting would be needed.
    ASSERT_GT(whole->width, 64);
    const DrawList2D& list = ui.drawList();
    float area = 0;
    // The label is the only thing drawn on the canvas, so each command here is one of its tiles.
    for (const DrawCommand2D& c : list.commands) {
        ASSERT_TRUE(c.texture);
        EXPECT_LE(c.texture->width, 64);
        EXPECT_LE(c.texture->height, 64);
        // Each tile holds the part of the picture under its quad.
        Vec2 lo = list.vertices[list.indices[c.firstIndex]].position, hi = lo;
        for (uint32_t k = 0; k < c.indexCount; ++k) {
            Vec2 p = list.vertices[list.indices[c.firstIndex + k]].position;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        area += (hi.x - lo.x) * (hi.y - lo.y);
        // An exact match means one texture pixel per screen pixel, so cutting does not rescale the
        // text.
        EXPECT_EQ(hi.x - lo.x, float(c.texture->width));
        EXPECT_EQ(hi.y - lo.y, float(c.texture->height));
    }
    EXPECT_GT(list.commands.size(), 1u);
    // A tile left out or drawn twice would change this sum.
    EXPECT_FLOAT_EQ(area, float(whole->width * whole->height));
    // The tiles put side by side are the picture.
    std::vector<UiPainter::Tile> tiles = UiPainter::cut(whole, 64);
    for (const UiPainter::Tile& tile : tiles)
        for (int y = 0; y < tile.image->height; ++y)
            for (int x = 0; x < tile.image->width; ++x)
                ASSERT_EQ(tile.image->pixel(x, y), whole->pixel(tile.x + x, tile.y + y));
}

TEST_F(WidgetTest, TextTooBigForMemoryIsDrawnSmallerNotSkippedOrHuge) {
    std::vector<TextRun> runs{{"Quillfarrow garage and HUD", false, Color::white(), 40}};
    ImagePtr full = TextRasterizer::render(runs, 0, 0);
    ASSERT_TRUE(full);
    // The budget counts pixels. A quarter of the full area means about half the width and half the
    // height.
    const double budget = double(full->width) * full->height / 4;
    ImagePtr capped = TextRasterizer::render(runs, 0, 0, budget);
    ASSERT_TRUE(capped);
    EXPECT_LE(double(capped->width) * capped->height, budget);
    // The lower bound catches a renderer that shrinks the text much further than the budget
    // demands.
    EXPECT_GT(double(capped->width) * capped->height, budget / 3) << "about as large as allowed";
}

TEST_F(WidgetTest, LayoutGroupStacksChildrenAndFitsItsContent) {
    SceneObject& list = box(root, "list", {640, 360}, {400, 0});
    LayoutGroup& g = list.addComponent<LayoutGroup>(LayoutGroup::Kind::Grid);
    g.cellSize = {100, 50};
    g.spacing = {20, 10};
    g.paddingLeft = g.paddingTop = 5;
    for (int i = 0; i < 7; ++i) box(list, "cell", {0, 0}, {1, 1});
    g.apply();
    // 400 wide holds three columns of 100 with gaps of 20 and a padding of 5.
    UiRect& content = *list.component<UiRect>();
    // Three columns need 5 + 3 * 100 + 2 * 20 = 345 of the 400, and a fourth would need 465. Seven
    // cells therefore take three rows, and the height is 5 + 150 + 20 = 175.
    EXPECT_FLOAT_EQ(content.sizeDelta.y, 5 + 3 * 50 + 2 * 10);
    Rectangle listRect = content.screenRect();
    // Child 5 is in the second row, third column: two steps of 100 + 20 to the right and one step
    // of 50 + 10 down, after the padding.
    Rectangle sixth = list.transform().child(5).object().component<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(sixth.x, listRect.x + 5 + 2 * 120);
    EXPECT_FLOAT_EQ(sixth.yMax(), listRect.yMax() - 5 - 60);
    EXPECT_FLOAT_EQ(sixth.width, 100);
}

TEST_F(WidgetTest, PanelAnimationsPlayByStateNameInRealTime) {
    SceneObject& panel = box(root, "panel", {640, 360}, {300, 200});
    panel.addComponent<UiImage>(Color::black());
    PanelAnimator& anim = panel.addComponent<PanelAnimator>();
    frame();
    // An unknown state name is refused, and the current state stays empty.
    EXPECT_FALSE(anim.play("Spin"));
    EXPECT_EQ(anim.currentState(), "");

    engine.time().timeScale = 0;  // animations run on through a pause
    ASSERT_TRUE(anim.play("Fade Panel"));
    // The test never added a CanvasGroup; play adds the one it needs for fading.
    CanvasGroup* group = panel.component<CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // Thirty steps of 0.02 reach 0.6 s, partway through the fade. Thirty more reach 1.2 s, when it
    // has ended.
    frames(30, 0.02f);
    EXPECT_GT(group->alpha, 0.1f);
    EXPECT_LT(group->alpha, 1.0f);
    frames(30, 0.02f);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_TRUE(ui.drawList().vertices.empty()) << "a faded panel draws nothing";

    ASSERT_TRUE(anim.play("Warning Image"));
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // Read before the next frame: play applies the first pose at once, so the panel is not drawn
    // at its old scale.
    EXPECT_LT(panel.transform().localScale().x, 1);
    frames(20, 0.02f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1);
}

}  // namespace
