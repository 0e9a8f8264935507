#pragma once
#include "engine/ui/UiImage.h"

namespace qf {

// A backdrop for a group of widgets: an image that by default is a translucent
// white sheet, usually stretched over its parent.
class Panel : public UiImage {
public:
    Panel() { color = Color(1, 1, 1, 0.39f); }
    explicit Panel(Color c) { color = c; }
};

}  // namespace qf
