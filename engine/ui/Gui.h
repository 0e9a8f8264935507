#pragma once
#include <string>

#include "engine/ui/GuiStyle.h"
#include "engine/ui/Rectangle.h"

namespace qf {

// Immediate-mode drawing for onInterfacePass: each call records a label for this
// frame only; labels draw above every canvas, in call order. Rects are window
// pixels with the origin at the top left and y growing downwards. Without a
// UiSystem module the calls do nothing.
class Gui {
public:
    static void label(const Rectangle& rect, const std::string& text, const GuiStyle& style = {});
};

}  // namespace qf
