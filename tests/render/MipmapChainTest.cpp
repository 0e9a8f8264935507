#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GLTextureCache.h"

using namespace qf;

namespace {

// The smaller copies a software GL gets in place of glGenerateMipmap: every level
// down to 1 x 1 (a texture missing one is incomplete and samples black), each pixel
// the rounded mean of the two by two it covers.
TEST(MipmapChain, HalvesDownToOnePixelAveragingWhatEachPixelCovers) {
    Image image(5, 2, Color::black());
    auto set = [&](int x, int y, uint8_t r, uint8_t a) {
        uint8_t* p = &image.rgba[(size_t(y) * 5 + size_t(x)) * 4];
        p[0] = r, p[1] = 0, p[2] = 0, p[3] = a;
    };
    set(0, 0, 10, 255), set(1, 0, 20, 255), set(0, 1, 30, 255), set(1, 1, 42, 0);
    const std::vector<Image> chain = GLTextureCache::mipmapChain(image);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].width, 2);
    EXPECT_EQ(chain[0].height, 1);
    EXPECT_EQ(chain[1].width, 1);
    EXPECT_EQ(chain[1].height, 1);
    EXPECT_EQ(chain[0].rgba[0], (10 + 20 + 30 + 42 + 2) / 4);
    EXPECT_EQ(chain[0].rgba[3], (255 * 3 + 2) / 4) << "alpha averages like the colour";
    EXPECT_EQ(chain[0].rgba[4], 0);
    EXPECT_EQ(chain[1].rgba[0], (26 + 0 + 26 + 0 + 2) / 4) << "a row of one keeps its height";

    // A column one pixel wide keeps its width.
    const std::vector<Image> tall = GLTextureCache::mipmapChain(Image(1, 8));
    ASSERT_EQ(tall.size(), 3u);
    EXPECT_EQ(tall.back().width, 1);
    EXPECT_EQ(tall.back().height, 1);
    EXPECT_EQ(tall.back().rgba[0], 255);
    EXPECT_TRUE(GLTextureCache::mipmapChain(Image(1, 1)).empty());
}

}  // namespace
