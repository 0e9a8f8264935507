#pragma once
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace qf {

// DejaVu Sans (regular and bold) opened through SDL2_ttf at each pixel size in
// use. Needs no display. A missing font file is reported once on stderr and
// text then draws nothing.
class FontCache {
public:
    static FontCache& instance();
    ~FontCache();

    // Null when the font cannot be opened.
    TTF_Font* font(bool bold, int pixelSize);

    static std::string regularPath();
    static std::string boldPath();

private:
    FontCache();
    bool ready_ = false;
    bool warned_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
};

}  // namespace qf
