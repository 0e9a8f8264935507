/*
 * Opens fonts on demand and keeps each handle for the life of the process-wide instance. Both
 * lookups follow the same path: clamp the size, search the map, and on a miss open the file and
 * store the result, null included. The paths come from environment variables, with system
 * directories as the default.
 */
#include "engine/ui/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qf {
namespace {

// fonts-dejavu-core; QF_FONT_DIR points elsewhere for unusual installs.
std::string fontDir() {
    const char* env = std::getenv("QF_FONT_DIR");
    // A variable that is set but empty counts as unset.
    return env && *env ? std::string(env) : std::string("/usr/share/fonts/truetype/dejavu");
}

}  // namespace

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::FontCache() {
    ready_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ready_) std::fprintf(stderr, "quillfarrow: text is off, SDL_ttf did not start: %s\n", TTF_GetError());
}

FontCache::~FontCache() {
    // Fonts have to be closed while SDL_ttf is still running, so both maps are emptied before
    // TTF_Quit. Null entries are remembered failures and have nothing to close.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    for (auto& [key, f] : fallbacks_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    fallbacks_.clear();
    if (ready_) TTF_Quit();
}

std::string FontCache::regularPath() { return fontDir() + "/DejaVuSans.ttf"; }
std::string FontCache::boldPath() { return fontDir() + "/DejaVuSans-Bold.ttf"; }

std::string FontCache::fallbackPath() {
    const char* env = std::getenv("QF_FALLBACK_FONT");
    return env && *env ? std::string(env) : std::string("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf");
}

TTF_Font* FontCache::fallback(int pixelSize) {
    if (!ready_) return nullptr;
    // Clamping before the lookup makes out-of-range sizes share an entry: 0 and -5 both use the
    // font of size 1.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto it = fallbacks_.find(pixelSize);
    if (it != fallbacks_.end()) return it->second;
    const std::string path = fallbackPath();
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !warnedFallback_) {
        warnedFallback_ = true;
        std::fprintf(stderr, "quillfarrow: no fallback font %s, missing glyphs show as marks: %s\n", path.c_str(),
                     TTF_GetError());
    }
    fallbacks_[pixelSize] = f;
    return f;
}

TTF_Font* FontCache::font(bool bold, int pixelSize) {
    if (!ready_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(bold, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string path = bold ? boldPath() : regularPath();
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && !warned_) {
        warned_ = true;
        std::fprintf(stderr, "quillfarrow: cannot open the font %s: %s\n", path.c_str(), TTF_GetError());
    }
    // A failed open is stored as null too, so later requests for this key return at once instead
    // of trying the disk again.
    fonts_[key] = f;
    return f;
}

}  // namespace qf
