#pragma once
#include <string>

#include "engine/core/Math.h"

namespace qf {

// A stretch of text in one style; sizes are pixels.
struct TextRun {
    std::string text;
    bool bold = false;
    Color color = Color::white();
    int size = 14;
    bool operator==(const TextRun&) const = default;
};

}  // namespace qf
