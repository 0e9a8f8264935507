/*
 * Writes small generated images to the temp directory as PNG or JPEG, loads them back and compares
 * the result. PNG has to return identical data, while JPEG is held only to its size and loose
 * colour bounds. The round-trip tests delete their file before asserting on the decoded image, so
 * a failed comparison leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/render/ImageFile.h"

namespace qf {
namespace {

// The process id keeps test runs in parallel processes from overwriting each other's files; within
// one process, names must differ.
std::filesystem::path tempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}

Image pattern() {
    Image img(37, 21, Color::black());
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.setPixel(x, y, Color(x < 18 ? 1.0f : 0.0f, y < 10 ? 1.0f : 0.0f, 0.5f, 1));
    // One translucent pixel makes lost alpha show up in the PNG comparison.
    img.setPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.5f));
    return img;
}

TEST(ImageFile, PngKeepsEveryPixelAndAlpha) {
    Image img = pattern();
    auto path = tempFile("round.png");
    ASSERT_TRUE(savePng(img, path.string()));
    auto back = loadImage(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, img.width);
    ASSERT_EQ(back->height, img.height);
    EXPECT_EQ(back->rgba, img.rgba);
}

TEST(ImageFile, JpegDecodesToTheSameSizeAndNearlyTheSameColours) {
    Image img = pattern();
    auto path = tempFile("shot.jpg");
    ASSERT_TRUE(saveJpeg(img, path.string(), 90));
    auto back = loadImage(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 21);
    // Both samples lie away from the edges at x = 18 and y = 10, where lossy compression smears
    // colours. (5, 3) was written with red and green at 1, (30, 17) with both at 0.
    Color topLeft = back->pixel(5, 3), bottomRight = back->pixel(30, 17);
    EXPECT_GT(topLeft.r, 0.85f);
    EXPECT_GT(topLeft.g, 0.85f);
    EXPECT_LT(bottomRight.r, 0.15f);
    EXPECT_LT(bottomRight.g, 0.15f);
    EXPECT_NEAR(bottomRight.b, 0.5f, 0.08f);
    // JPEG stores no alpha, so the loader has to fill in opaque.
    EXPECT_EQ(bottomRight.a, 1.0f);
}

TEST(ImageFile, LowerJpegQualityMakesSmallerFiles) {
    Image img(64, 64);
    // Red jumps between neighbours, e.g. 63/63 at (9, 0) and 6/63 at (10, 0), giving fine detail
    // that low quality discards.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) img.setPixel(x, y, Color(float((x * 7 + y * 13) % 64) / 63.0f, float(x) / 63, 0.3f));
    auto hi = tempFile("hi.jpg"), lo = tempFile("lo.jpg");
    ASSERT_TRUE(saveJpeg(img, hi.string(), 95));
    ASSERT_TRUE(saveJpeg(img, lo.string(), 20));
    EXPECT_LT(std::filesystem::file_size(lo), std::filesystem::file_size(hi));
    std::filesystem::remove(hi);
    std::filesystem::remove(lo);
}

TEST(ImageFile, FailuresAreReportedNotThrown) {
    EXPECT_FALSE(savePng(pattern(), "/nonexistent-dir/x.png"));
    EXPECT_FALSE(saveJpeg(pattern(), "/nonexistent-dir/x.jpg"));
    EXPECT_FALSE(savePng(Image(), tempFile("empty.png").string()));
    EXPECT_FALSE(loadImage("/nonexistent-dir/x.png"));
}

TEST(Image, PixelsRoundTripAndOutsideReadsClear) {
    Image img(4, 3, Color(0, 0, 0, 1));
    img.setPixel(3, 2, Color(1, 0.5f, 0.25f, 1));
    Color c = img.pixel(3, 2);
    // The tolerance allows one 8-bit step, since 0.5 * 255 = 127.5 has no exact byte value.
    EXPECT_NEAR(c.g, 0.5f, 1.0f / 255);
    EXPECT_NEAR(c.b, 0.25f, 1.0f / 255);
    EXPECT_EQ(img.pixel(4, 0), Color::clear());
    img.setPixel(-1, 0, Color::white());  // ignored
    EXPECT_EQ(img.pixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(img.rgba.size(), 4u * 3u * 4u);
}

}  // namespace
}  // namespace qf
