/*
 * Turns styled UTF-8 runs into pixels in two steps. layout cuts the runs into pieces of one font
 * each, collects them in lines and measures them in whole pixels; drawPiece then blends the pieces
 * into one RGBA image. measure stops after the first step, while render may lay the text out again
 * at smaller sizes before it draws. Pieces point back into the run vector they came from, so that
 * vector has to stay alive and in place until drawing is done.
 */
#include "engine/ui/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ui/FontCache.h"

namespace qf {
namespace {

struct Piece {
    std::string text;
    // Points into the vector given to layout; drawPiece reads the colour through it.
    const TextRun* run;
    // May be null; such a piece has width 0 and is not drawn.
    TTF_Font* font;
    int width = 0;
    bool space = false;
};

struct Line {
    std::vector<Piece> pieces;
    int width = 0;
    // Largest ascent among the line's fonts, which is the distance from the line's top to the
    // baseline its pieces share.
    int ascent = 0;
    int height = 0;
};

// Pixel width of s; a null font, empty text or a failed measurement counts as 0, so callers can
// add the result up unchecked.
int textWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

constexpr uint32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text; a broken sequence reads as one U+FFFD.
uint32_t nextCodePoint(const std::string& t, size_t& i) {
    const auto b = [&](size_t k) { return uint8_t(t[k]); };
    const uint8_t c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The top bits of the lead byte tell how many bytes follow: 110 one, 1110 two, 11110 three.
    // Other values, such as a stray continuation byte, give -1.
    const int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= t.size()) {
        ++i;
        return kReplacement;
    }
    // Keeps the payload bits of the lead byte; each further byte adds six. E2 82 AC starts as 0x2,
    // becomes 0x82, then 0x20AC.
    uint32_t cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        // Steps over the lead byte alone, so the byte that broke the sequence is read afresh and a
        // good character there survives.
        if ((b(i + size_t(k)) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
    }
    // Smallest value that needs this many extra bytes. C0 80 decodes to 0, which is below 0x80, so
    // the two bytes together read as one replacement mark.
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    i += size_t(extra) + 1;
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

// Inverse of nextCodePoint: 0x20AC becomes E2 82 AC. cp is not checked here.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Marks that only shape their neighbours (variation selectors, joiners) and
// control characters draw nothing when no font has them.
bool invisible(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x200B && cp <= 0x200F) ||
           cp == 0x2060 || (cp >= 0xE0100 && cp <= 0xE01EF);
}

bool provides(TTF_Font* f, uint32_t cp) { return f && TTF_GlyphIsProvided32(f, cp); }

// One code point to draw: the font that has it, or a replacement mark.
struct Glyph {
    uint32_t cp;
    TTF_Font* font;
};

// Splits the runs into words, spaces and line breaks, then fills lines greedily;
// a word wider than the wrap width breaks between its characters.
std::vector<Line> layout(const std::vector<TextRun>& runs, float wrapWidth) {
    std::vector<Line> lines(1);
    FontCache& fonts = FontCache::instance();
    // Spaces wait here until a word follows on the same line. A break drops them, so they neither
    // widen the line before it nor indent the one after.
    std::vector<Piece> pendingSpaces;
    int pendingWidth = 0;
    TTF_Font* firstFont = runs.empty() ? nullptr : fonts.font(runs.front().bold, runs.front().size);

    auto fitLine = [&](Line& l, TTF_Font* f) {
        if (!f) return;
        l.ascent = std::max(l.ascent, TTF_FontAscent(f));
        l.height = std::max(l.height, TTF_FontLineSkip(f));
    };
    // The font gives even an empty line its height, so two breaks in a row leave a blank line.
    auto newLine = [&](TTF_Font* f) {
        pendingSpaces.clear();
        pendingWidth = 0;
        lines.emplace_back();
        fitLine(lines.back(), f);
    };
    auto flushSpaces = [&] {
        Line& line = lines.back();
        for (Piece& sp : pendingSpaces) {
            line.width += sp.width;
            line.pieces.push_back(std::move(sp));
        }
        pendingSpaces.clear();
        pendingWidth = 0;
    };
    // Looks up lines.back() on each call, because a reference held across newLine could dangle
    // once the vector grows.
    auto put = [&](Piece p) {
        Line& line = lines.back();
        line.width += p.width;
        fitLine(line, p.font);
        line.pieces.push_back(std::move(p));
    };
    fitLine(lines.back(), firstFont);

    for (const TextRun& run : runs) {
        TTF_Font* f = fonts.font(run.bold, run.size);
        const std::string& t = run.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n' || t[i] == '\r') {
                // \r\n, \r and \n each end a line.
                if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
                ++i;
                newLine(f);
                continue;
            }
            if (t[i] == ' ' || t[i] == '\t') {
                size_t j = i;
                while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
                Piece p{std::string(j - i, ' '), &run, f, 0, true};
                p.width = textWidth(f, p.text);
                pendingWidth += p.width;
                pendingSpaces.push_back(std::move(p));
                i = j;
                continue;
            }
            // A word: every code point up to the next space or break, each in a font that has it.
            std::vector<Glyph> word;
            const size_t wordStart = i;
            while (i < t.size() && (i == wordStart || (t[i] != ' ' && t[i] != '\t' && t[i] != '\n' && t[i] != '\r'))) {
                uint32_t cp = nextCodePoint(t, i);
                TTF_Font* use = f;
                // The run's own font comes first, then the fallback; if neither has the character,
                // a mark from the run's font stands in: U+FFFD, or '?' where that is lacking too.
                if (!provides(f, cp)) {
                    TTF_Font* fb = fonts.fallback(run.size);
                    if (provides(fb, cp)) use = fb;
                    else if (invisible(cp)) continue;
                    else cp = provides(f, kReplacement) ? kReplacement : uint32_t('?');
                }
                word.push_back({cp, use});
            }
            // Pieces of one font each.
            std::vector<Piece> parts;
            for (const Glyph& g : word) {
                if (parts.empty() || parts.back().font != g.font) parts.push_back({"", &run, g.font, 0, false});
                appendUtf8(parts.back().text, g.cp);
            }
            int width = 0;
            for (Piece& p : parts) width += p.width = textWidth(p.font, p.text);
            if (parts.empty()) continue;
            // With a wrap width of 100, a line at 70, pending spaces of 5 and a word of 40 make
            // 115, so the word moves down and the spaces go. A line without pieces is kept, or an
            // overwide word would leave a blank line above it.
            if (wrapWidth > 0 && !lines.back().pieces.empty() && lines.back().width + pendingWidth + width > wrapWidth)
                newLine(f);
            flushSpaces();
            if (wrapWidth <= 0 || lines.back().width + width <= wrapWidth) {
                for (Piece& p : parts) put(std::move(p));
                continue;
            }
            // Too wide for a line of its own: as many characters as fit, then the next line.
            for (const Piece& p : parts) {
                std::string chunk;
                size_t k = 0;
                // A chunk takes its first character even if that alone is wider than the line: at
                // wrap width 5, characters 8 wide end up one to a line.
                while (k < p.text.size()) {
                    size_t from = k;
                    nextCodePoint(p.text, k);
                    std::string more = chunk + p.text.substr(from, k - from);
                    // Measures the whole chunk again with the new character, since kerning can
                    // make a string's width differ from the sum of its characters.
                    if (!chunk.empty() && lines.back().width + textWidth(p.font, more) > wrapWidth) {
                        put({chunk, &run, p.font, textWidth(p.font, chunk), false});
                        newLine(f);
                        chunk = p.text.substr(from, k - from);
                    } else if (chunk.empty() && !lines.back().pieces.empty() &&
                               lines.back().width + textWidth(p.font, more) > wrapWidth) {
                        // The line already holds spaces or an earlier part of the word, and not
                        // even one more character fits.
                        newLine(f);
                        chunk = std::move(more);
                    } else {
                        chunk = std::move(more);
                    }
                }
                if (!chunk.empty()) put({chunk, &run, p.font, textWidth(p.font, chunk), false});
            }
        }
    }
    // Spaces a line ends with still count (a line of spaces keeps its width).
    flushSpaces();
    return lines;
}

// Source-over of a glyph coverage onto straight-alpha RGBA.
void blend(uint8_t* dst, const Color& c, float coverage) {
    float a = coverage * c.a;
    // Also keeps oa above 0 for the division below.
    if (a <= 0) return;
    float da = dst[3] / 255.0f;
    float oa = a + da * (1 - a);
    auto ch = [&](int i, float src) {
        float d = dst[i] / 255.0f;
        // Weights both colours by alpha, then divides by the total so the result stays straight
        // alpha: opaque red at coverage 0.5 over a clear pixel gives full red with alpha 0.5, not
        // dark red.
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
    // Rendered in white because only the alpha channel is used, as coverage; the run's colour
    // comes in with blend.
    SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // RGBA32 means the byte order R, G, B, A on every platform, so alpha is at offset 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    for (int sy = 0; sy < rgba->h; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= img.height) continue;
        // Rows can be padded, so they are stepped by pitch rather than by width times 4.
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

std::shared_ptr<Image> TextRasterizer::render(const std::vector<TextRun>& runs, float wrapWidth, float lineAlign,
                                              double maxPixels) {
    if (runs.empty()) return nullptr;
    std::vector<Line> lines = layout(runs, wrapWidth);
    Vec2 size = blockSize(lines);
    // A text too big for any screen is drawn smaller rather than filling memory.
    std::vector<TextRun> smaller;
    for (int tries = 0; tries < 4 && double(size.x) * double(size.y) > maxPixels; ++tries) {
        // Area grows roughly with the square of the font size, hence the root; 0.95 adds a margin.
        // At four times the limit k is 0.475, and size 100 becomes 47.
        const double k = std::sqrt(maxPixels / (double(size.x) * double(size.y))) * 0.95;
        smaller = smaller.empty() ? runs : smaller;
        for (TextRun& r : smaller) r.size = std::max(1, int(std::floor(r.size * k)));
        lines = layout(smaller, wrapWidth);
        size = blockSize(lines);
    }
    // Text made only of line breaks has height but no width and ends here, as does text still too
    // big after four tries.
    if (size.x < 1 || size.y < 1 || double(size.x) * double(size.y) > maxPixels) return nullptr;
    auto img = std::make_shared<Image>();
    img->width = int(size.x);
    img->height = int(size.y);
    img->rgba.assign(size_t(img->width) * size_t(img->height) * 4, 0);
    int top = 0;
    for (const Line& l : lines) {
        int x = int(std::lround((img->width - l.width) * lineAlign));
        for (const Piece& p : l.pieces) {
            // Puts the pieces on a common baseline: in a line with ascent 20, a piece whose font
            // has ascent 12 starts 8 pixels lower.
            int ascent = p.font ? TTF_FontAscent(p.font) : l.ascent;
            drawPiece(*img, p, x, top + l.ascent - ascent);
            x += p.width;
        }
        top += l.height;
    }
    return img;
}

}  // namespace qf
