/*
 * Writes small images to the temp directory, reads them back and compares: PNG has to return
 * identical bytes, JPEG only the size and roughly the same colours. Failed saves and loads are
 * expected to show as false or empty results, not exceptions. Pixel access is checked inside the
 * image and just past its edges. The last test hands pictureSize raw bytes, some from saved files
 * and some built by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/render/ImageFile.h"

namespace qf {
namespace {

std::filesystem::path tempFile(const char* name) {
    // The process id keeps test processes running side by side off each other's files; one name
    // within a process always gives the same path.
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}

Image pattern() {
    Image img(37, 21, Color::black());
    // Red is full left of x 18 and green above y 10, so (5, 3) has both and (30, 17) has neither.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.setPixel(x, y, Color(x < 18 ? 1.0f : 0.0f, y < 10 ? 1.0f : 0.0f, 0.5f, 1));
    img.setPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.5f));
    return img;
}

TEST(ImageFile, PngKeepsEveryPixelAndAlpha) {
    Image img = pattern();
    auto path = tempFile("round.png");
    ASSERT_TRUE(savePng(img, path.string()));
    auto back = loadImage(path.string());
    // Removed before the assertions, because a failing ASSERT returns at once and would leave the
    // file behind.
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
    Color topLeft = back->pixel(5, 3), bottomRight = back->pixel(30, 17);
    EXPECT_GT(topLeft.r, 0.85f);
    EXPECT_GT(topLeft.g, 0.85f);
    EXPECT_LT(bottomRight.r, 0.15f);
    EXPECT_LT(bottomRight.g, 0.15f);
    EXPECT_NEAR(bottomRight.b, 0.5f, 0.08f);
    // JPEG stores no alpha, so loaded pixels have to come back opaque.
    EXPECT_EQ(bottomRight.a, 1.0f);
}

TEST(ImageFile, LowerJpegQualityMakesSmallerFiles) {
    Image img(64, 64);
    // Red jumps from pixel to pixel, which gives the coarser quantisation at quality 20 plenty of
    // detail to drop.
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
    // 0.5 falls between two byte values, 127 and 128 of 255, so the check allows one step.
    EXPECT_NEAR(c.g, 0.5f, 1.0f / 255);
    EXPECT_NEAR(c.b, 0.25f, 1.0f / 255);
    EXPECT_EQ(img.pixel(4, 0), Color::clear());
    img.setPixel(-1, 0, Color::white());  // ignored
    EXPECT_EQ(img.pixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(img.rgba.size(), 4u * 3u * 4u);
}

}  // namespace
// Sizes come from the header alone; anything else, or a header cut short, has none.
TEST(ImageFile, PictureSizesAreReadFromTheHeaderAlone) {
    namespace fs = std::filesystem;
    auto bytesOf = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const Image img(37, 19, Color{0.2f, 0.4f, 0.6f, 1});
    const fs::path png = tempFile("size.png"), jpg = tempFile("size.jpg");
    ASSERT_TRUE(savePng(img, png.string()));
    ASSERT_TRUE(saveJpeg(img, jpg.string()));
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;  // 0: no size
    };
    // Width 37 and height 19 as little-endian 16-bit values; the explicit length 4 keeps the zero
    // bytes, which would otherwise end the string.
    const std::string gif = std::string("GIF89a") + std::string("\x25\x00\x13\x00", 4) + std::string(20, '\0');
    std::string bmp(54, '\0');
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 37, bmp[22] = char(0xED), bmp[23] = char(0xFF),
    bmp[24] = char(0xFF), bmp[25] = char(0xFF);  // height -19: rows top-down
    // A PNG holds its width in bytes 16 to 19 and its height in 20 to 23, so 20 bytes keep the
    // width but lose the height.
    const Case cases[] = {
        {"png", bytesOf(png), 37, 19},
        {"jpeg", bytesOf(jpg), 37, 19},
        {"gif", gif, 37, 19},
        {"bmp", bmp, 37, 19},
        {"png cut short", bytesOf(png).substr(0, 20), 0, 0},
        {"jpeg cut short", bytesOf(jpg).substr(0, 4), 0, 0},
        {"html", "<html>not a picture</html>", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = pictureSize(c.bytes);
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value()) << c.name;
        } else {
            ASSERT_TRUE(size.has_value()) << c.name;
            EXPECT_EQ(size->width, c.width) << c.name;
            EXPECT_EQ(size->height, c.height) << c.name;
        }
    }
}

}  // namespace
