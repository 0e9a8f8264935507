#pragma once
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace qf {

// DejaVu Sans (regular and bold) opened through SDL2_ttf at each pixel size in
// use, and Symbola (fonts-symbola) as the fallback for symbols and emoji that
// DejaVu lacks. Needs no display. A missing font file is reported once on
// stderr; without DejaVu text draws nothing, without the fallback those glyphs
// show as a replacement mark.
class FontCache {
public:
    static FontCache& instance();
    ~FontCache();

    // Null when the font cannot be opened.
    TTF_Font* font(bool bold, int pixelSize);
    TTF_Font* fallback(int pixelSize);

    static std::string regularPath();
    static std::string boldPath();
    // QF_FALLBACK_FONT points elsewhere for unusual installs.
    static std::string fallbackPath();

private:
    FontCache();
    bool ready_ = false;
    bool warned_ = false;
    bool warnedFallback_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::map<int, TTF_Font*> fallbacks_;
};

}  // namespace qf
