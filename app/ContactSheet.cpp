// contact_sheet OUT.png IMAGE CAPTION [IMAGE CAPTION...]
// Puts screenshots side by side, each shrunk to a quarter and captioned, four to
// a row, into one PNG (tools/screenshots makes its sheet with it). IMAGE may be
// --failed=WHY for a view that could not be made: its cell stays in place, empty,
// and names WHY, so no caption moves under another view's picture. Any such cell
// (or an image that cannot be read) makes the exit status 1, after the sheet is written.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"
#include "engine/ui/TextRasterizer.h"

using qf::Color;
using qf::Image;

namespace {

constexpr int kColumns = 4, kTileW = 320, kTileH = 180, kCaptionH = 30, kGap = 10;

// The picture shrunk to the tile by averaging the pixels that fall in each tile pixel.
void drawShrunk(Image& sheet, const Image& src, int ox, int oy) {
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x) {
            // Each axis is scaled on its own, so another shape is stretched to fill the tile. A
            // 1280-wide source gives tile column 1 its pixels 4 to 7. A 100-wide one gives column
            // 10 the range 3 to 3, which the max widens to one pixel.
            const int x0 = x * src.width / kTileW, x1 = std::max(x0 + 1, (x + 1) * src.width / kTileW);
            const int y0 = y * src.height / kTileH, y1 = std::max(y0 + 1, (y + 1) * src.height / kTileH);
            float r = 0, g = 0, b = 0;
            int n = 0;
            for (int sy = y0; sy < y1 && sy < src.height; ++sy)
                for (int sx = x0; sx < x1 && sx < src.width; ++sx) {
                    const Color c = src.pixel(sx, sy);
                    r += c.r, g += c.g, b += c.b, ++n;
                }
            // n stays 0 only for a source with no width or height; the sheet's background then
            // shows through.
            if (n) sheet.setPixel(ox + x, oy + y, Color(r / float(n), g / float(n), b / float(n), 1));
        }
}

// Clips at the right and bottom edges only, so ox and oy must not be negative.
void drawOver(Image& sheet, const Image& text, int ox, int oy) {
    for (int y = 0; y < text.height && oy + y < sheet.height; ++y)
        for (int x = 0; x < text.width && ox + x < sheet.width; ++x) {
            const Color t = text.pixel(x, y), b = sheet.pixel(ox + x, oy + y);
            // Mixes by the text's alpha: 0.9 over 0.1 at alpha 0.25 gives 0.3.
            sheet.setPixel(ox + x, oy + y,
                           Color(b.r + (t.r - b.r) * t.a, b.g + (t.g - b.g) * t.a, b.b + (t.b - b.b) * t.a, 1));
        }
}

// A view that could not be made: a dark red cell with a frame, naming why.
void drawFailedCell(Image& sheet, int ox, int oy, const std::string& why) {
    const Color fill(0.28f, 0.07f, 0.08f, 1), edge(0.85f, 0.25f, 0.25f, 1);
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x) {
            const bool border = x < 2 || y < 2 || x >= kTileW - 2 || y >= kTileH - 2;
            sheet.setPixel(ox + x, oy + y, border ? edge : fill);
        }
    qf::TextRun title{"FAILED", true, Color(1, 0.85f, 0.85f, 1), 18};
    qf::TextRun reason{"\n" + why, false, Color(0.95f, 0.9f, 0.9f, 1), 13};
    if (auto text = qf::TextRasterizer::render({title, reason}, float(kTileW - 16), 0)) {
        // A long reason is cut at the cell's foot rather than spilling into the caption.
        Image clipped(text->width, std::min(text->height, kTileH - 16), Color(0, 0, 0, 0));
        for (int y = 0; y < clipped.height; ++y)
            for (int x = 0; x < clipped.width; ++x) clipped.setPixel(x, y, text->pixel(x, y));
        drawOver(sheet, clipped, ox + 8, oy + 8);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png IMAGE CAPTION [IMAGE CAPTION...]\n");
        return 2;
    }
    const int count = (argc - 2) / 2;
    const int rows = (count + kColumns - 1) / kColumns, columns = std::min(count, kColumns);
    Image sheet(kGap + columns * (kTileW + kGap), kGap + rows * (kTileH + kCaptionH + kGap), Color(0.1f, 0.11f, 0.13f, 1));
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const std::string path = argv[2 + 2 * i], caption = argv[3 + 2 * i];
        const int ox = kGap + (i % kColumns) * (kTileW + kGap), oy = kGap + (i / kColumns) * (kTileH + kCaptionH + kGap);
        std::string why;
        const std::string failedFlag = "--failed=";
        if (path.rfind(failedFlag, 0) == 0) {
            why = path.substr(failedFlag.size());
            if (why.empty()) why = "failed";
        } else if (auto img = qf::loadImage(path)) {
            drawShrunk(sheet, *img, ox, oy);
        } else {
            why = "cannot read " + path;
            std::fprintf(stderr, "contact_sheet: %s\n", why.c_str());
        }
        if (!why.empty()) {
            ++failed;
            drawFailedCell(sheet, ox, oy, why);
        }
        qf::TextRun run{caption, true, Color(0.92f, 0.93f, 0.96f, 1), 16};
        if (auto text = qf::TextRasterizer::render({run}, float(kTileW), 0)) drawOver(sheet, *text, ox + 4, oy + kTileH + 5);
    }
    if (!qf::savePng(sheet, argv[1])) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return failed ? 1 : 0;
}
