// The interface as the window renderer draws it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/RenderTestSupport.h"

namespace qf {
namespace {

using test::GLScene;

// Each channel has to pass half brightness, so an antialiased edge pixel over the black background
// counts only when it is more than half covered.
bool isWhite(Color c) { return c.r > 0.5f && c.g > 0.5f && c.b > 0.5f; }

// Shared setup for the tests below: a 320x180 scene with the UI module, a black camera and one
// root canvas. Without a usable GL scene the constructor stops early and canvas stays null, so
// each test asserts scene.ok() before it builds anything.
struct UiPixels {
    GLScene scene{320, 180};
    SceneObject* canvas = nullptr;

    UiPixels() {
        if (!scene.ok()) return;
        scene.engine.addModule(std::make_unique<UiSystem>());
        // The black clear colour keeps the background out of the white, red and green pixel
        // counts.
        scene.camera({0, 0, -5}, Color::black());
        canvas = &createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    // An image over the middle of the window, sized by anchors so the canvas scale does not matter.
    SceneObject& middle(const char* name) {
        SceneObject& o = createObject(name, canvas);
        UiRect& r = o.addComponent<UiRect>();
        // On the 320x180 window these anchors span x 80..240 and y 18..162, which is 160x144
        // pixels. The areas and sample points in the tests rely on that.
        r.setAnchors({0.25f, 0.1f}, {0.75f, 0.9f});
        // With no size added to the anchored span, the rectangle is exactly the span between the
        // anchors.
        r.sizeDelta = {0, 0};
        return o;
    }
};

TEST(UiPixels, RadialFillsCoverTheirFractionOfTheImage) {
    UiPixels ui;
    ASSERT_TRUE(ui.scene.ok());
    UiImage& img = ui.middle("ring").addComponent<UiImage>(Color::white());
    const float area = 160.0f * 144.0f;  // half the width by 80 % of the height
    for (float fill : {0.25f, 0.5f, 1.0f}) {
        img.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, fill);
        Image frame = ui.scene.frame();
        float covered = float(test::countPixels(frame, isWhite)) / area;
        // The tolerance of 0.02 is about 460 of the 23040 pixels, room for the jagged edges of the
        // wedge.
        EXPECT_NEAR(covered, fill, 0.02f) << "fill " << fill;
    }
    // A quarter from the top, clockwise, is the upper right of the image.
    img.setFillAmount(0.25f);
    Image frame = ui.scene.frame();
    // The image's centre is (160, 90), counted from the bottom left. The three samples lie in its
    // upper right, upper left and lower right quarters, so a wrong origin or a wrong direction of
    // the sweep lights the wrong one.
    EXPECT_TRUE(isWhite(test::pixelFromBottom(frame, 200, 140)));
    EXPECT_FALSE(isWhite(test::pixelFromBottom(frame, 120, 140)));
    EXPECT_FALSE(isWhite(test::pixelFromBottom(frame, 200, 40)));
}

TEST(UiPixels, TextLightsSomePixelsInItsColour) {
    UiPixels ui;
    ASSERT_TRUE(ui.scene.ok());
    ui.scene.frame();
    // The empty canvas has to count zero, or the lit pixels below could not be put down to the
    // text.
    EXPECT_EQ(test::countPixels(ui.scene.frame(), isWhite), 0);
    Text& t = ui.middle("label").addComponent<Text>("Quill 123", 120, TextAnchor::MiddleCenter);
    Image frame = ui.scene.frame();
    int lit = test::countPixels(frame, isWhite);
    EXPECT_GT(lit, 100);
    EXPECT_LT(lit, 160 * 144 / 2) << "glyphs, not a filled box";
    t.color = Color::red();
    // The colour changes on a label that has already been drawn, so this fails if the earlier
    // white picture is shown again. Half the earlier count is enough because isRed judges edge
    // pixels by its own limits.
    EXPECT_GT(test::countPixels(ui.scene.frame(), test::isRed), lit / 2);
}

bool isGreen(Color c) { return c.g > 0.6f && c.r < 0.25f && c.b < 0.25f; }

TEST(UiPixels, ColourTagsDrawInTheirOwnColourWhateverTheBaseColour) {
    UiPixels ui;
    ASSERT_TRUE(ui.scene.ok());
    Text& t = ui.middle("label").addComponent<Text>("<color=#00ff00>IIII</color>", 120, TextAnchor::MiddleCenter);
    // Black and red are the telling cases: a tag colour multiplied by either of them would lose
    // its green, while white would hide the mistake.
    for (Color base : {Color::white(), Color::black(), Color::red()}) {
        t.color = base;
        EXPECT_GT(test::countPixels(ui.scene.frame(), isGreen), 100) << base.r << " " << base.g << " " << base.b;
    }
}

TEST(UiPixels, TextWiderThanTheLargestTextureStillDraws) {
    UiPixels ui;
    ASSERT_TRUE(ui.scene.ok());
    const int limit = ui.scene.renderer->maxTextureSize();
    ASSERT_GT(limit, 0);
    SceneObject& o = createObject("label", ui.canvas);
    o.addComponent<UiRect>().stretch();
    Text& t = o.addComponent<Text>("", 120, TextAnchor::UpperLeft);
    // Wrapping would break the line into rows and keep the picture narrow, so the width could not
    // pass the limit.
    t.wrap = false;
    // The loop stops at the first length of at least a quarter of the limit in characters. A limit
    // of 8192 gives 2052 characters, and at about 30 px each that is far wider than one texture.
    std::string line;
    while (int(line.size()) * 8 < limit * 2) line += "Quill ";  // 30 px glyphs at this canvas scale
    t.text = line;
    Image frame = ui.scene.frame();
    ImagePtr picture = t.rendered(UiRect::frameOf(o).scale, 0);
    ASSERT_TRUE(picture);
    // This proves that the text really was wider than one texture, so the pixel count below tests
    // the oversized case.
    ASSERT_GT(picture->width, limit);
    EXPECT_GT(test::countPixels(frame, isWhite), 200) << "glyphs, not a black bar";
}

TEST(UiPixels, ARowWithItsOwnCanvasIsCutToTheScrollViewport) {
    UiPixels ui;
    ASSERT_TRUE(ui.scene.ok());
    SceneObject& view = ui.middle("view");
    UiRect& vr = *view.component<UiRect>();
    vr.setAnchors({0.25f, 0.25f}, {0.75f, 0.75f});  // x 80..240, y 45..135
    ScrollView& sv = view.addComponent<ScrollView>();
    SceneObject& content = createObject("content", &view);
    UiRect& cr = content.addComponent<UiRect>();
    // The content hangs from the viewport's top edge at full width. Four canvas units make one
    // pixel here, so its 800 units are 200 px, taller than the 90 px viewport.
    cr.setAnchors({0, 1}, {1, 1});
    cr.pivot = {0.5f, 1};
    cr.sizeDelta = {0, 800};
    sv.content = cr;
    SceneObject& row = createObject("row", &content);
    UiRect& rr = row.addComponent<UiRect>();
    rr.setAnchors({0, 1}, {1, 1});
    rr.pivot = {0.5f, 1};
    rr.anchoredPosition = {0, -200};  // 50 px below the viewport's top, 100 px tall: past its bottom
    rr.sizeDelta = {0, 400};
    // The row's own canvas is the point of the test: the viewport's cut has to reach through a
    // nested canvas.
    row.addComponent<Canvas>();
    row.addComponent<UiImage>(Color::white());

    Image frame = ui.scene.frame();
    // The row runs from y 85 down to -15 and the viewport ends at y 45. So y 60 is in both, while
    // 30 and 5 are inside the row but have to be cut away.
    EXPECT_TRUE(isWhite(test::pixelFromBottom(frame, 160, 60))) << "inside the viewport";
    EXPECT_FALSE(isWhite(test::pixelFromBottom(frame, 160, 30))) << "below the viewport";
    EXPECT_FALSE(isWhite(test::pixelFromBottom(frame, 160, 5)));
}

// The quality's render scale shrinks the 3D scene only: a panel over it, with
// small text, comes out pixel for pixel the same at the lowest and the high
// quality as at full scale.
TEST(UiPixels, InterfacePixelsAreTheSameAtEveryQuality) {
    UiPixels ui;
    ASSERT_TRUE(ui.scene.ok());
    // Over the fixture's black camera: cameras of one depth draw in no set order.
    ui.scene.camera({0, 0, -5}, Color(0.1f, 0.3f, 0.8f)).depth = 1;
    SceneObject& panel = ui.middle("panel");
    panel.addComponent<UiImage>(Color(0.15f, 0.15f, 0.2f));
    SceneObject& label = createObject("label", &panel);
    label.addComponent<UiRect>().stretch();
    label.addComponent<Text>("Next bonus in 23:59:07", 12, TextAnchor::MiddleCenter);
    struct Case {
        int tier;
        float scale;
    } cases[] = {{2, 1.0f}, {0, 0.5f}, {2, 0.7f}};
    std::vector<Image> frames;
    for (const Case& c : cases) {
        ui.scene.renderer->setQualityTier(c.tier);
        ui.scene.renderer->setRenderScale(c.scale);
        ui.scene.frame();
        frames.push_back(ui.scene.frame());
        ASSERT_EQ(frames.back().width, 320) << c.scale;
        EXPECT_EQ(ui.scene.renderer->lastFramePlan().width, int(std::lround(320 * c.scale)));
    }
    // The panel fills x 80..240, y 18..162 from the bottom; its inside only.
    int differing = 0, lit = 0;
    for (int y = 20; y < 160; ++y)
        for (int x = 82; x < 238; ++x) {
            const Color full = test::pixelFromBottom(frames[0], x, y);
            lit += isWhite(full) ? 1 : 0;
            for (size_t i = 1; i < frames.size(); ++i) {
                const Color c = test::pixelFromBottom(frames[i], x, y);
                differing += (c.r != full.r || c.g != full.g || c.b != full.b) ? 1 : 0;
            }
        }
    EXPECT_GT(lit, 40) << "the text is drawn";
    EXPECT_EQ(differing, 0) << "interface pixels changed with the quality";
    // Beside the panel the scene is there at each scale.
    for (const Image& f : frames) EXPECT_GT(test::pixelFromBottom(f, 20, 90).b, 0.6f);
}

}  // namespace
}  // namespace qf
