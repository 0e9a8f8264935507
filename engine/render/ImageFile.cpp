/*
 * Saves images as JPEG or PNG, loads picture files into RGBA pixels, and reads a picture's size
 * from its leading bytes without decoding it. Saving wraps the pixels in an SDL surface, encodes
 * into memory, and only then passes the finished bytes to writeFileSafely(), so a failed encode
 * never reaches the target path.
 */
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/SafeFile.h"

namespace qf {
namespace {

// A surface over the image's own bytes (no copy); valid while the image lives.
SDL_Surface* wrap(const Image& image) {
    // Refuses a pixel buffer shorter than its stated size, which SDL would otherwise read past.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4)
        return nullptr;
    // SDL takes a non-const pointer, though the savers only read through it. Freeing such a
    // surface leaves the pixels alone, as they belong to the image.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

// Encodes into memory; the file is then written by writeFileSafely.
struct MemoryOut {
    std::string bytes;
    // SDL counts whole objects rather than bytes, so the result is n while size * n bytes are
    // appended.
    static size_t write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
        auto* self = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
        self->bytes.append(static_cast<const char*>(p), size * n);
        return n;
    }
    static Sint64 size(SDL_RWops* rw) { return Sint64(static_cast<MemoryOut*>(rw->hidden.unknown.data1)->bytes.size()); }
    // Moves nothing and reports the end, as the output can only grow there.
    static Sint64 seek(SDL_RWops* rw, Sint64, int) { return size(rw); }
    static int close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
    // The stream keeps a pointer to this object, which must therefore stay in place until the
    // stream is closed.
    SDL_RWops* open() {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = &MemoryOut::size;
        rw->seek = &MemoryOut::seek;
        rw->read = nullptr;
        rw->write = &MemoryOut::write;
        rw->close = &MemoryOut::close;
        rw->hidden.unknown.data1 = this;
        return rw;
    }
};

// A static local is initialised once, even when several threads arrive together.
void initOnce() {
    static bool done = [] {
        IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
        return true;
    }();
    (void)done;
}

}  // namespace

bool saveJpeg(const Image& image, const std::string& path, int quality) {
    initOnce();
    SDL_Surface* s = wrap(image);
    if (!s) return false;
    // JPEG has no alpha: convert first so the encoder sees plain RGB.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    // The converted surface has its own pixels, so the wrapper can go before encoding.
    SDL_FreeSurface(s);
    if (!rgb) return false;
    MemoryOut out;
    SDL_RWops* rw = out.open();
    // The 1 tells SDL_image to close the stream itself, so it is not freed here.
    bool ok = rw && IMG_SaveJPG_RW(rgb, rw, 1, std::clamp(quality, 1, 100)) == 0;
    SDL_FreeSurface(rgb);
    return ok && writeFileSafely(path, out.bytes).empty();
}

// Returns an empty string on success and otherwise a message, the same convention
// writeFileSafely() follows.
std::string writePng(const Image& image, const std::string& path) {
    initOnce();
    SDL_Surface* s = wrap(image);
    if (!s) return "there is no picture to save";
    MemoryOut out;
    SDL_RWops* rw = out.open();
    bool ok = rw && IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!ok) return std::string("the picture could not be encoded: ") + SDL_GetError();
    return writeFileSafely(path, out.bytes);
}

bool savePng(const Image& image, const std::string& path) { return writePng(image, path).empty(); }

std::optional<Image> loadImage(const std::string& path) {
    initOnce();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    Image img(s->w, s->h, Color::clear());
    SDL_LockSurface(s);
    // Copied row by row, because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&img.rgba[size_t(y) * size_t(s->w) * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

namespace {

// Bytes 01 02 give 1 * 256 + 2 = 258. The cast to uint8_t stops bytes above 127 from turning
// negative. Callers check that the range lies inside the data.
uint32_t bigEndian(std::string_view b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

// Starts from the last byte, so 01 02 gives 2 * 256 + 1 = 513.
uint32_t littleEndian(std::string_view b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}

// Takes 64-bit values so the limit is tested before narrowing to int. Zero, negative and sides
// above 2^30 give no size.
std::optional<PictureSize> sized(int64_t w, int64_t h) {
    if (w <= 0 || h <= 0 || w > 1 << 30 || h > 1 << 30) return std::nullopt;
    return PictureSize{int(w), int(h)};
}

}  // namespace

// Recognises the format by its leading bytes, not by a file name. Data that is cut short or of
// another kind gives nullopt.
std::optional<PictureSize> pictureSize(std::string_view b) {
    // PNG: the first chunk is IHDR, width and height big-endian.
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR")
        return sized(bigEndian(b, 16, 4), bigEndian(b, 20, 4));
    // GIF: the logical screen, little-endian; every frame lies inside it.
    if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
        return sized(littleEndian(b, 6, 2), littleEndian(b, 8, 2));
    // BMP: a signed height (negative for top-down rows).
    if (b.size() >= 26 && b.substr(0, 2) == "BM" && littleEndian(b, 14, 4) >= 40) {
        // The height is widened before it is negated, as the lowest 32-bit value has no positive
        // counterpart; sized() then rejects it. A height of -480 gives 480.
        const int32_t h = int32_t(littleEndian(b, 22, 4));
        return sized(int32_t(littleEndian(b, 18, 4)), h < 0 ? -int64_t(h) : h);
    }
    // JPEG: walk the segments to the first start-of-frame.
    if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
        size_t at = 2;
        // Each step needs four bytes: the marker's two and the length's two.
        while (at + 4 <= b.size()) {
            if (uint8_t(b[at]) != 0xFF) return std::nullopt;
            const uint8_t marker = uint8_t(b[at + 1]);
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            // These markers stand alone with no length field, so only their two bytes are skipped.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            const size_t length = bigEndian(b, at + 2, 2);
            // The length includes its own two bytes, so a smaller value is malformed.
            if (length < 2) return std::nullopt;
            // C4, C8 and CC lie in the same range but do not start a frame, so they are skipped
            // like other segments.
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > b.size()) return std::nullopt;
                // After marker, length and one precision byte come height at +5 and width at +7.
                return sized(bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2));
            }
            // The length does not cover the marker: a segment at 2 with length 16 leads to 2 + 2 +
            // 16 = 20.
            at += 2 + length;
        }
    }
    return std::nullopt;
}

}  // namespace qf
