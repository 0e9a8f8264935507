// The riding HUD leaves the bike in sight, and the shared buttons read over any scenery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "world/LevelBuilder.h"
#include "screens/UiStyle.h"
#include "engine/ui/Text.h"
#include "ui/CanvasManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/scenario/CitySession.h"

namespace qf {
namespace {

constexpr int kW = 1280, kH = 720;

// Where the bike and its rider are on a kW x kH screen: the box round the
// projected corners of every part's bounds.
Rectangle bikeOnScreen(const Camera& cam, SceneObject& bike) {
    // Starts as an inside-out box, so the first projected corner sets both ends.
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (MeshRenderer* r : bike.componentsInChildren<MeshRenderer>()) {
        if (!r->mesh || !r->object().activeInHierarchy()) continue;
        const Bounds b = r->mesh->bounds();
        const Mat4 m = r->transform().localToWorld();
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the larger or smaller side of each axis: i = 5 gives
            // the largest x, the smallest y and the largest z.
            const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
            const Vec3 s = cam.worldToScreenPoint(Vec3(m * Vec4(corner, 1)), kW, kH);
            // A corner behind the camera has no meaningful place on the screen and would stretch
            // the box.
            if (s.z <= 0) continue;
            lo = glm::min(lo, Vec2(s)), hi = glm::max(hi, Vec2(s));
        }
    }
    return Rectangle::fromMinMax(lo, hi);
}

// One ride to look at: the mode and level to start and the value stored under "Controls".
struct ViewCase {
    const char* name;
    int mode, level, controls;
};

// Adds nothing to the base class; it only names the parameter type for the suite.
class SpeedDial : public testing::TestWithParam<ViewCase> {};

TEST_P(SpeedDial, StaysClearOfTheBikeInTheChaseView) {
    const ViewCase& c = GetParam();
    test::CitySession city({c.mode, c.level}, [&] { Engine::current().store().setInt("Controls", c.controls); });
    city.seconds(1.5f);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Rectangle bike = bikeOnScreen(*cam, city.bike().object());
    // Without this check an empty box would pass the comparisons below, since it overlaps nothing.
    ASSERT_GT(bike.area(), 2000) << "the bike is on screen";
    for (const char* gauge : {"Tachometer", "Nitro Row"}) {
        SceneObject* o = city.engine.find(gauge);
        ASSERT_NE(o, nullptr) << gauge;
        // Laid out for the same kW x kH screen the bike was projected on; the two boxes can be
        // compared only in the same pixels.
        const Rectangle r = UiRect::frameOf(*o, Vec2(kW, kH)).rect;
        EXPECT_EQ(Rectangle::intersect(r, bike).area(), 0)
            << gauge << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height << " covers the bike at "
            << bike.x << "," << bike.y << " " << bike.width << "x" << bike.height;
    }
}

// The last argument makes the case names part of the test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Views, SpeedDial,
                         testing::Values(ViewCase{"Parking", ParkingMode, 0, 0}, ViewCase{"ParkingLeftHand", ParkingMode, 0, 1},
                                         ViewCase{"StuntTrack", ImpossibleTracksMode, 2, 0}, ViewCase{"FreeRide", FreeMode, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Relative luminance of an sRGB colour.
float luminance(Color c) {
    // The weights below apply to linear light, so each channel is first freed of its sRGB curve,
    // which is a straight line near black.
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
// The order of the two does not matter. Equal luminances give 1, and white on black gives 1.05 /
// 0.05 = 21.
float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

struct ToneCase {
    const char* name;
    content::style::Tone tone;
};

class ButtonLabel : public testing::TestWithParam<ToneCase> {};

// Scenery passing behind a button is stood for by the two extremes, a white and a
// black background: the face must look nearly the same over both, and the label
// must stand out from it over each.
TEST_P(ButtonLabel, KeepsItsContrastOverAnyBackground) {
    test::GLScene scene(kW, kH);
    ASSERT_TRUE(scene.ok());
    scene.engine.addModule(std::make_unique<UiSystem>());
    Camera& cam = scene.camera();
    SceneObject& canvas = createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& b = content::style::button(canvas, "B", "GARAGE", {0.5f, 0.5f}, {0, 0}, {260, 80}, GetParam().tone);
    Text* label = b.findChild("Label")->component<Text>();
    const Rectangle rect = UiRect::frameOf(b, Vec2(kW, kH)).rect;

    float faces[2];
    int i = 0;
    // White comes first: the index i follows this order in the failure message and in the stored
    // faces.
    for (Color back : {Color::white(), Color::black()}) {
        cam.clearColor = back;
        // The label is made transparent for the first frame, so that no letter can fall on the
        // pixel sampled as the face.
        label->color.a = 0;
        const Image plain = scene.frame();
        // Inside the rim, below the light top edge.
        const float face = luminance(test::pixelFromBottom(plain, int(rect.x + 20), int(rect.y + 14)));
        label->color.a = 1;
        const Image lettered = scene.frame();
        // Searches for the pixel whose luminance is furthest from the face, which is the solid
        // part of a letter, as its smoothed edges lie between the two. The 8 pixel margin keeps
        // the rim out. If no label were drawn, ink would stay equal to the face and the contrast
        // would be 1, which fails.
        float ink = face;
        for (int y = int(rect.y) + 8; y < int(rect.yMax()) - 8; ++y)
            for (int x = int(rect.x) + 8; x < int(rect.xMax()) - 8; ++x) {
                const float l = luminance(test::pixelFromBottom(lettered, x, y));
                if (std::abs(l - face) > std::abs(ink - face)) ink = l;
            }
        EXPECT_GE(contrast(ink, face), 4.5f) << (i == 0 ? "over white" : "over black");
        faces[i++] = face;
    }
    // Compares the bare faces over white and over black, so it limits how much of the background
    // shows through.
    EXPECT_LT(std::abs(faces[0] - faces[1]), 0.06f) << "the face turns two-tone as the scenery behind it changes";
}

INSTANTIATE_TEST_SUITE_P(Tones, ButtonLabel,
                         testing::Values(ToneCase{"Neutral", content::style::Tone::Neutral},
                                         ToneCase{"Primary", content::style::Tone::Primary},
                                         ToneCase{"Go", content::style::Tone::Go}, ToneCase{"Stop", content::style::Tone::Stop},
                                         ToneCase{"Video", content::style::Tone::Video},
                                         ToneCase{"Pad", content::style::Tone::Pad}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every city mission's text fits its strip, and the strip keeps clear of the HUD
// boxes round it, with and without the checkpoint count.
TEST(MissionStrip, FitsEveryMissionTextClearOfTheBoxesAround) {
    test::CitySession city({FreeMode, 0});
    CanvasManager& hud = city.hud();
    const int missions = int(city.gm().allMissions.size());
    ASSERT_GE(missions, 16);
    const Vec2 screen(kW, kH);
    for (int i = 0; i < missions; ++i) {
        SCOPED_TRACE("mission " + std::to_string(i));
        // Each mission is selected, accepted, measured and cancelled in turn, so the next one
        // starts from a ride without a mission.
        hud.SelectMission(i);
        hud.AcceptMission();
        city.frames(2);
        ASSERT_TRUE(test::CitySession::shown(hud.missionStatusGamePlay));
        Text& text = *hud.missionTextGamePlay;
        // Makes sure the text measured below is this mission's and not one left from the mission
        // before.
        ASSERT_EQ(text.text, city.gm().allMissions[size_t(i)].missionText);
        const Rectangle strip = UiRect::frameOf(*hud.missionStatusGamePlay, screen).rect;
        const Rectangle area = UiRect::frameOf(text.object(), screen).rect;
        // The size the text needs at the width of its area, so a text too long for its lines shows
        // up as too much height.
        const Vec2 need = content::style::textExtent(text, area.width);
        EXPECT_LE(need.y, area.height) << "the text overflows its strip";
        EXPECT_LE(need.x, area.width);
        EXPECT_GE(area.y, strip.y);
        EXPECT_LE(area.yMax(), strip.yMax());
        // The count is not there for every mission, so it is compared only while it is shown.
        if (test::CitySession::shownOwner(hud.checkpointsCountText)) {
            const Rectangle count = UiRect::frameOf(hud.checkpointsCountText->object(), screen).rect;
            EXPECT_EQ(Rectangle::intersect(count, area).area(), 0) << "the count sits on the text";
        }
        // Shown or not at this moment: each of them can be there with the strip.
        for (const char* other : {"timerBg", "ObjectivePointerHost", "FuelBox", "CoinBox", "PauseButton",
                                  "selectMissionButton", "Claim5xRewardButton", "FirstRideKeyHelp"}) {
            // Tries the gameplay group first, then the rest of the HUD, then the whole scene, so
            // the HUD's own object wins over another of the same name.
            SceneObject* o = hud.object().findChild(std::string("GameplayInfo/") + other);
            if (!o) o = hud.object().findChild(other);
            if (!o) o = city.engine.find(other);
            ASSERT_NE(o, nullptr) << other;
            const Rectangle r = UiRect::frameOf(*o, screen).rect;
            EXPECT_EQ(Rectangle::intersect(r, strip).area(), 0) << "the strip covers " << other;
        }
        hud.CancelMission();
        city.frames(2);
    }
}

// The failure panel says what was lost: the level as its banner named it, or
// the city mission and its task; a plain ride has no card.
struct LostCase {
    // One way to lose and the heading it must give; an empty heading means that no card is
    // expected.
    const char* name;
    int mode, level, mission;  // mission -1: none taken
    const char* heading;
};

class FailurePanel : public testing::TestWithParam<LostCase> {};

TEST_P(FailurePanel, NamesWhatWasLost) {
    const LostCase& c = GetParam();
    test::CitySession city({c.mode, c.level});
    CanvasManager& hud = city.hud();
    // A city mission has to be accepted before it can fail and ends through MissionFailed; levels
    // and the plain ride end through LevelFailed.
    if (c.mission >= 0) {
        hud.SelectMission(c.mission);
        hud.AcceptMission();
        hud.MissionFailed();
    } else {
        hud.LevelFailed();
    }
    city.seconds(3);
    ASSERT_TRUE(test::CitySession::shown(hud.missionFailedPanel));
    SceneObject* card = hud.missionFailedPanel->findChild("FailedCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->activeSelf(), std::string(c.heading) != "") << "the card is there only when there is a name";
    // The plain ride ends here, as a hidden card has no texts to compare.
    if (!card->activeSelf()) return;
    EXPECT_EQ(card->findChild("FailedHeading")->component<Text>()->text, c.heading);
    const std::string detail = card->findChild("FailedDetail")->component<Text>()->text;
    if (c.mission >= 0)
        EXPECT_EQ(detail, city.gm().allMissions[size_t(c.mission)].missionText);
    else
        EXPECT_EQ(detail, content::LevelBuilder::layouts(c.mode)[size_t(c.level)].name);
}

// Levels and missions are counted from 0 here and from 1 on the card, so level 2 reads "LEVEL 3"
// and mission 3 reads "MISSION 4".
INSTANTIATE_TEST_SUITE_P(
    Endings, FailurePanel,
    testing::Values(LostCase{"StuntTrack", ImpossibleTracksMode, 2, -1, "STUNT TRACK  \u00b7  LEVEL 3"},
                    LostCase{"Parking", ParkingMode, 6, -1, "PARKING  \u00b7  LEVEL 7"},
                    LostCase{"CityMission", FreeMode, 0, 3, "MISSION 4"},
                    LostCase{"PlainRide", FreeMode, 0, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qf
