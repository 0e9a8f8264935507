#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/SafeFile.h"

namespace qf {
namespace {

// A surface over the image's own bytes (no copy); valid while the image lives.
SDL_Surface* wrap(const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4)
        return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

// Encodes into memory; the file is then written by writeFileSafely.
struct MemoryOut {
    std::string bytes;
    static size_t write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
        auto* self = static_cast<MemoryOut*>(rw->hidden.unknown.data1);
        self->bytes.append(static_cast<const char*>(p), size * n);
        return n;
    }
    static Sint64 size(SDL_RWops* rw) { return Sint64(static_cast<MemoryOut*>(rw->hidden.unknown.data1)->bytes.size()); }
    static Sint64 seek(SDL_RWops* rw, Sint64, int) { return size(rw); }
    static int close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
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
    SDL_FreeSurface(s);
    if (!rgb) return false;
    MemoryOut out;
    SDL_RWops* rw = out.open();
    bool ok = rw && IMG_SaveJPG_RW(rgb, rw, 1, std::clamp(quality, 1, 100)) == 0;
    SDL_FreeSurface(rgb);
    return ok && writeFileSafely(path, out.bytes).empty();
}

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
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&img.rgba[size_t(y) * size_t(s->w) * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

}  // namespace qf
