#include "engine/ui/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/FontCache.h"

namespace qf {
namespace {

struct Piece {
    std::string text;
    const TextRun* run;
    TTF_Font* font;
    int width = 0;
    bool space = false;
};

struct Line {
    std::vector<Piece> pieces;
    int width = 0;
    int ascent = 0;
    int height = 0;
};

int textWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits the runs into words, spaces and line breaks, then fills lines greedily.
std::vector<Line> layout(const std::vector<TextRun>& runs, float wrapWidth) {
    std::vector<Line> lines(1);
    FontCache& fonts = FontCache::instance();
    std::vector<Piece> pendingSpaces;
    int pendingWidth = 0;
    TTF_Font* firstFont = runs.empty() ? nullptr : fonts.font(runs.front().bold, runs.front().size);

    auto fitLine = [&](Line& l, TTF_Font* f) {
        if (!f) return;
        l.ascent = std::max(l.ascent, TTF_FontAscent(f));
        l.height = std::max(l.height, TTF_FontLineSkip(f));
    };
    auto newLine = [&](TTF_Font* f) {
        pendingSpaces.clear();
        pendingWidth = 0;
        lines.emplace_back();
        fitLine(lines.back(), f);
    };
    fitLine(lines.back(), firstFont);

    for (const TextRun& run : runs) {
        TTF_Font* f = fonts.font(run.bold, run.size);
        size_t i = 0;
        const std::string& t = run.text;
        while (i < t.size()) {
            if (t[i] == '\n') {
                newLine(f);
                ++i;
                continue;
            }
            bool space = t[i] == ' ' || t[i] == '\t';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && ((t[j] == ' ' || t[j] == '\t') == space)) ++j;
            Piece p{t.substr(i, j - i), &run, f, 0, space};
            std::replace(p.text.begin(), p.text.end(), '\t', ' ');
            p.width = textWidth(f, p.text);
            i = j;
            Line& line = lines.back();
            if (space) {
                pendingWidth += p.width;
                pendingSpaces.push_back(std::move(p));
                continue;
            }
            if (wrapWidth > 0 && !line.pieces.empty() && line.width + pendingWidth + p.width > wrapWidth) {
                newLine(f);
            }
            Line& target = lines.back();
            for (Piece& s : pendingSpaces) {
                target.width += s.width;
                target.pieces.push_back(std::move(s));
            }
            pendingSpaces.clear();
            pendingWidth = 0;
            target.width += p.width;
            fitLine(target, f);
            target.pieces.push_back(std::move(p));
        }
    }
    // Spaces a line ends with still count (a line of spaces keeps its width).
    for (Piece& s : pendingSpaces) {
        lines.back().width += s.width;
        lines.back().pieces.push_back(std::move(s));
    }
    return lines;
}

// Source-over of a glyph coverage onto straight-alpha RGBA.
void blend(uint8_t* dst, const Color& c, float coverage) {
    float a = coverage * c.a;
    if (a <= 0) return;
    float da = dst[3] / 255.0f;
    float oa = a + da * (1 - a);
    auto ch = [&](int i, float src) {
        float d = dst[i] / 255.0f;
        float v = (src * a + d * da * (1 - a)) / oa;
        dst[i] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    ch(0, c.r);
    ch(1, c.g);
    ch(2, c.b);
    dst[3] = uint8_t(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
}

void drawPiece(Image& img, const Piece& p, int x, int y) {
    if (!p.font || p.text.empty() || p.space) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    for (int sy = 0; sy < rgba->h; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= img.height) continue;
        const uint8_t* row = px + sy * rgba->pitch;
        for (int sx = 0; sx < rgba->w; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= img.width) continue;
            float coverage = row[sx * 4 + 3] / 255.0f;
            if (coverage > 0) blend(&img.rgba[size_t(ty * img.width + tx) * 4], p.run->color, coverage);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

Vec2 blockSize(const std::vector<Line>& lines) {
    int w = 0, h = 0;
    for (const Line& l : lines) {
        w = std::max(w, l.width);
        h += l.height;
    }
    return {float(w), float(h)};
}

}  // namespace

Vec2 TextRasterizer::measure(const std::vector<TextRun>& runs, float wrapWidth) {
    return blockSize(layout(runs, wrapWidth));
}

std::shared_ptr<Image> TextRasterizer::render(const std::vector<TextRun>& runs, float wrapWidth, float lineAlign) {
    if (runs.empty()) return nullptr;
    std::vector<Line> lines = layout(runs, wrapWidth);
    Vec2 size = blockSize(lines);
    if (size.x < 1 || size.y < 1) return nullptr;
    auto img = std::make_shared<Image>();
    img->width = int(size.x);
    img->height = int(size.y);
    img->rgba.assign(size_t(img->width) * size_t(img->height) * 4, 0);
    int top = 0;
    for (const Line& l : lines) {
        int x = int(std::lround((img->width - l.width) * lineAlign));
        for (const Piece& p : l.pieces) {
            int ascent = p.font ? TTF_FontAscent(p.font) : l.ascent;
            drawPiece(*img, p, x, top + l.ascent - ascent);
            x += p.width;
        }
        top += l.height;
    }
    return img;
}

}  // namespace qf
