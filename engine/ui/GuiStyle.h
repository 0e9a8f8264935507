#pragma once
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace qf {

// How an immediate-mode label draws; sizes are window pixels.
struct GuiStyle {
    int fontSize = 14;
    Color textColor = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool richText = true;
    bool wordWrap = false;
};

}  // namespace qf
