// How the world looks from where a player stands: pictures drawn by the window
// renderer (under Xvfb in the test command). QF_LOOK_DIR=DIR keeps each picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../render/RenderTestSupport.h"
#include "world/CityBuilder.h"
#include "world/LevelBuilder.h"
#include "world/LevelThemes.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"

namespace qf {
namespace {

using content::CityBuilder;

// Far clip of the ride camera at each quality tier.
constexpr float kFarClip[] = {100, 250, 350, 750};

void keep(const Image& img, const std::string& name) {
    if (const char* dir = std::getenv("QF_LOOK_DIR")) savePng(img, std::string(dir) + "/" + name + ".png");
}

float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Mean difference of neighbouring pixels inside a rectangle: a flat colour scores
// about 0, a grain or pattern scores above it, smooth fog gradients barely count.
float grain(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x + 1 < x1; ++x) {
            sum += std::abs(luma(img.pixel(x, y)) - luma(img.pixel(x + 1, y))) +
                   std::abs(luma(img.pixel(x, y)) - luma(img.pixel(x, y + 1)));
            ++n;
        }
    return n ? float(sum / n) : 0.0f;
}

struct CityView {
    test::GLScene scene;
    Camera* camera = nullptr;

    CityView(int tier, Vec3 eye, Vec3 target) : scene(320, 180, tier) {
        if (!scene.ok()) return;
        content::CityOptions options;
        options.traffic = false;
        CityBuilder::build(createObject("City"), options);
        camera = &scene.camera(eye);
        camera->object().tag = "MainCamera";
        camera->farClip = kFarClip[tier];
        camera->transform().setRotation(math::lookRotation(target - eye, Vec3(0, 1, 0)));
    }
    Image frame() {
        scene.frame();  // the sky takes its place round the camera in the first frame
        return scene.frame();
    }
};

// Over the middle of a street between two junctions, looking down the lanes.
const Vec3 kStreetEye(CityBuilder::streetsX()[4] + 1.0f, 2.2f, -160.0f);
const Vec3 kStreetAhead(CityBuilder::streetsX()[4] + 1.0f, 0.45f, -150.0f);

TEST(WorldLook, RoadsAreTexturedAtEveryTier) {
    for (int tier : {0, 3}) {
        CityView view(tier, kStreetEye, kStreetAhead);
        ASSERT_TRUE(view.scene.ok());
        Image img = view.frame();
        keep(img, "road_tier" + std::to_string(tier));
        // The lower middle of the picture is asphalt between the lane lines.
        const float g = grain(img, 130, 150, 190, 178);
        EXPECT_GT(g, 0.003f) << "tier " << tier << ": the road is a flat colour";
    }
}

TEST(WorldLook, TheSkyDarkensFromTheHorizonUp) {
    for (int tier : {0, 2}) {
        CityView view(tier, Vec3(0, 60, -300), Vec3(0, 75, -200));
        ASSERT_TRUE(view.scene.ok());
        Image img = view.frame();
        keep(img, "sky_tier" + std::to_string(tier));
        const Color top = img.pixel(20, 2), low = img.pixel(20, 120);
        // Deeper blue overhead than at the horizon.
        EXPECT_LT(top.r, low.r - 0.08f) << "tier " << tier;
        EXPECT_GT(top.b - top.r, low.b - low.r) << "tier " << tier;
    }
}

// Level `index` of `mode` built into `scene` and drawn from behind and above its
// start, where the chase camera stands.
Image levelStart(test::GLScene& scene, int mode, int index, int tier) {
    const content::LevelLayout& L = content::LevelBuilder::layouts(mode)[size_t(index)];
    SceneObject& root = content::LevelBuilder::build(L);
    const Transform& start = content::LevelBuilder::parts(root).playerPos->transform();
    const Vec3 ahead = start.rotation() * Vec3(0, 0, 1);
    const Vec3 eye = start.position() - ahead * 6.0f + Vec3(0, 2.6f, 0);
    Camera& cam = scene.camera(eye);
    cam.object().tag = "MainCamera";
    cam.farClip = kFarClip[tier];
    cam.transform().setRotation(math::lookRotation(start.position() + ahead * 12.0f - eye, Vec3(0, 1, 0)));
    scene.frame();
    return scene.frame();
}

// A stunt track from behind and above its start, where the chase camera stands.
Image trackStart(int index, int tier = 2) {
    test::GLScene scene(320, 180, tier);
    EXPECT_TRUE(scene.ok());
    if (!scene.ok()) return {};
    // The ride's scene has a sun of its own before the track comes, as the city's does.
    scene.citySun();
    Image img = levelStart(scene, 2, index, tier);
    keep(img, "stunt" + std::to_string(index + 1) + "_tier" + std::to_string(tier));
    return img;
}

// Mean colour difference of two pictures, over rows y0 to y1 (all rows without).
float meanDifference(const Image& a, const Image& b, int y0 = 0, int y1 = -1) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return 0;
    if (y1 < 0) y1 = a.height;
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            sum += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) / 3;
        }
    return float(sum / (double(a.width) * (y1 - y0)));
}

TEST(WorldLook, EachStuntTrackIsItsOwnPictureFromItsStart) {
    // Tracks 3 and 9 begin alike; their themes must still tell them apart, as must
    // the first two, at the plainest tier and at a rich one.
    for (int tier : {0, 2})
        for (auto [a, b] : {std::pair{2, 8}, std::pair{0, 1}}) {
            const float d = meanDifference(trackStart(a, tier), trackStart(b, tier));
            EXPECT_GT(d, 0.08f) << "tracks " << a + 1 << " and " << b + 1 << " at tier " << tier;
        }
}

TEST(WorldLook, EveryStuntTrackShowsItsSurfaceInItsOwnLight) {
    // The slab ahead of the bike, lit by the theme's sun alone, keeps the grain of its
    // texture instead of burning out to a flat white or colour.
    for (int i = 0; i < content::LevelBuilder::kStuntLevels; ++i) {
        const Image img = trackStart(i, 2);
        ASSERT_GT(img.width, 0);
        int white = 0, n = 0;
        double sum = 0;
        for (int y = 150; y < 178; ++y)
            for (int x = 120; x < 200; ++x, ++n) {
                const float l = luma(img.pixel(x, y));
                sum += l;
                if (l > 0.97f) ++white;
            }
        const float relativeGrain = grain(img, 120, 150, 200, 178) / std::max(0.02f, float(sum / n));
        EXPECT_LT(white, n / 20) << "track " << i + 1 << ": the surface burns out to white";
        EXPECT_GT(relativeGrain, 0.008f) << "track " << i + 1 << ": the surface is a flat colour";
    }
}

// A parking level in the city, seen from behind the bike at its start.
Image parkingStart(int index) {
    test::GLScene scene(320, 180, 2);
    EXPECT_TRUE(scene.ok());
    if (!scene.ok()) return {};
    content::CityOptions options;
    options.traffic = false;
    CityBuilder::build(createObject("City"), options);
    Image img = levelStart(scene, 1, index, 2);
    keep(img, "parking" + std::to_string(index + 1));
    return img;
}

TEST(WorldLook, ParkingLevelsOfEachGroupHaveTheirOwnLook) {
    // Every level starts on the same street. Above the course (the upper third: sky,
    // facades, props overhead) two levels of one group look alike, while the groups'
    // times of day and props must set any two groups apart.
    const auto& themes = content::LevelThemes::parking();
    ASSERT_GE(themes.size(), 3u);
    const content::LevelTheme& first = themes.front();
    ASSERT_LT(first.firstLevel, first.lastLevel);
    std::vector<Image> firsts;
    for (const auto& t : themes) firsts.push_back(parkingStart(t.firstLevel - 1));
    const int above = firsts.front().height / 3;
    EXPECT_LT(meanDifference(firsts.front(), parkingStart(first.firstLevel), 0, above), 0.04f) << "within " << first.name;
    for (size_t a = 0; a < firsts.size(); ++a)
        for (size_t b = a + 1; b < firsts.size(); ++b)
            EXPECT_GT(meanDifference(firsts[a], firsts[b], 0, above), 0.06f) << themes[a].name << " and " << themes[b].name;
}

TEST(LevelThemes, TheShippedThemesCoverEveryTrackAndDiffer) {
    const auto& themes = content::LevelThemes::stunt();
    ASSERT_EQ(int(themes.size()), content::LevelBuilder::kStuntLevels);
    for (size_t i = 1; i < themes.size(); ++i) EXPECT_NE(themes[i].name, themes[i - 1].name);
}

TEST(LevelThemes, ParkingThemesDressEveryLevelOnce) {
    const std::string sky = R"("sky": {"zenith": "#102030", "horizon": "#a0b0c0"})";
    auto theme = [&](const std::string& levels, const std::string& more = "") {
        return R"({"name": "T", "levels": )" + levels + ", " + sky + more + "}";
    };
    auto file = [](const std::string& list) { return R"({"stunt": [], "parking": [)" + list + "]}"; };
    const auto two = content::LevelThemes::parseParking(file(theme("[1, 2]") + "," + theme("[3, 4]", R"(, "kerb": ["#ff0000", "#ffffff"])")), 4);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].firstLevel, 3);
    EXPECT_EQ(two[1].lastLevel, 4);
    EXPECT_EQ(two[1].kerb.size(), 2u);
    const std::pair<std::string, std::string> cases[] = {
        {file(theme("[1, 3]")), "parking: has no theme for level 4"},
        {file(theme("[1, 3]") + "," + theme("[3, 4]")), "parking[1].levels: level 3 already has parking[0]"},
        {file(theme("[1, 5]")), "parking[0].levels: reaches level 5 of 4"},
        {file(theme("[3, 1]")), "parking[0].levels: must be [first, last]"},
        {file(theme("[1, 4]", R"(, "kerb": ["red"])")), "parking[0].kerb[0]"},
        {file(theme("[1, 4]", R"(, "props": [{"kind": "islands"}])")), "parking[0].props[0].kind: unknown prop islands"},
        {file(theme("[1, 4]", R"(, "floor": {"kind": "sea"})")), "floor"},
    };
    for (const auto& [text, place] : cases) {
        try {
            content::LevelThemes::parseParking(text, 4);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const content::LevelThemes::Error& e) {
            EXPECT_NE(std::string(e.what()).find(place), std::string::npos) << e.what();
        }
    }
}

TEST(LevelThemes, BadThemesAreRefusedByPlace) {
    const std::string good = R"({"name": "T", "sky": {"zenith": "#102030", "horizon": "#a0b0c0"}})";
    auto file = [](const std::string& theme, int copies) {
        std::string list;
        for (int i = 0; i < copies; ++i) list += (i ? "," : "") + theme;
        return R"({"stunt": [)" + list + "]}";
    };
    EXPECT_EQ(content::LevelThemes::parse(file(good, 2), 2).size(), 2u);
    const std::pair<std::string, std::string> cases[] = {
        {file(good, 3), "stunt: has 3 themes for 2 stunt tracks"},
        {file(R"({"name": "T", "sky": {"horizon": "#a0b0c0"}})", 2), "stunt[0].sky.zenith"},
        {file(R"({"name": "T", "sky": {"zenith": "#102030", "horizon": "blue"}})", 2), "stunt[0].sky.horizon"},
        {file(R"({"name": "T", "sky": {"zenith": "#102030", "horizon": "#a0b0c0"}, "floor": {"kind": "lava"}})", 2),
         "stunt[0].floor.kind: unknown floor lava"},
        {file(R"({"name": "T", "sky": {"zenith": "#102030", "horizon": "#a0b0c0"}, "palette": {"#3c3f44": 4}})", 2),
         "stunt[0].palette.#3c3f44"},
        {file(R"({"name": "T", "sky": {"zenith": "#102030", "horizon": "#a0b0c0"}, "props": [{"kind": "whales"}]})", 2),
         "stunt[0].props[0].kind: unknown prop whales"},
        {file(R"({"name": "T", "sky": {"zenith": "#102030", "horizon": "#a0b0c0", "sunPitch": 200}})", 2),
         "stunt[0].sky.sunPitch"},
        {file(R"({"name": "T", "sky": {"zenith": "#102030", "horizon": "#a0b0c0"}, "colour": "#ffffff"})", 2),
         "colour"},
        {"{\"stunt\": [", "level themes: file"},
    };
    for (const auto& [text, place] : cases) {
        try {
            content::LevelThemes::parse(text, 2);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const content::LevelThemes::Error& e) {
            EXPECT_NE(std::string(e.what()).find(place), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qf
