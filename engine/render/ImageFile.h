#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace qf {

// Image files through SDL2_image. The savers return false when the file cannot be
// written (missing folder, empty image).
bool saveJpeg(const Image& image, const std::string& path, int quality = 90);
bool savePng(const Image& image, const std::string& path);
// The same, giving why it failed ("" when written).
std::string writePng(const Image& image, const std::string& path);
// Any format SDL2_image reads, as RGBA8 with row 0 at the top.
std::optional<Image> loadImage(const std::string& path);

struct PictureSize {
    int width = 0, height = 0;
};
// The size a PNG, JPEG, GIF or BMP file says it has, read from its header alone, so
// a picture can be refused before decoding it; nullopt for anything else or a
// header that is cut short.
std::optional<PictureSize> pictureSize(std::string_view bytes);

}  // namespace qf
