// The still of a catalogue bike that panels show as a picture (the daily bonus's bike days).
#include <gtest/gtest.h>

#include "models/BikeSnapshot.h"
#include "tests/render/RenderTestSupport.h"

namespace qf {
namespace {

int opaque(const Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.pixel(x, y).a > 0.9f ? 1 : 0;
    return n;
}

TEST(BikeSnapshot, ShowsTheBikeOnAClearBackgroundAndEachBikeItsOwn) {
    test::GLScene scene(64, 64);
    ASSERT_TRUE(scene.ok());
    constexpr int kW = 144, kH = 96;
    const Sprite a = content::bikeSnapshot(3, kW, kH), b = content::bikeSnapshot(7, kW, kH);
    ASSERT_TRUE(a.image && b.image);
    const Image& img = *a.image;
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    // The bike fills the middle; the corners show what is behind the picture.
    EXPECT_GT(opaque(img, kW / 4, kH / 4, kW * 3 / 4, kH * 3 / 4), kW * kH / 16);
    for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}}) EXPECT_LT(img.pixel(x, y).a, 0.05f);
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color p = img.pixel(x, y), q = b.image->pixel(x, y);
            differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > 0.3f ? 1 : 0;
        }
    EXPECT_GT(differ, kW * kH / 50) << "two bikes, two pictures";
    EXPECT_FALSE(content::bikeSnapshot(999, kW, kH).image) << "no such bike";
}

}  // namespace
}  // namespace qf
