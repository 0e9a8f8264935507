#pragma once
#include <optional>
#include <vector>

namespace qf {

class KeyValueStore;

// A rectangle on the desktop, in the window system's units.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Where the window sits when windowed, and whether it fills its display.
struct WindowPlacement {
    ScreenRect rect;
    bool fullScreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The window to open. `usable` is each connected display's usable area, the
// primary one first. A remembered window comes back where it was when it lies
// wholly on one display; a remembered size that still fits the primary display
// comes back centred on it; anything else opens at 80 % of the primary
// display's usable area at 16:9, centred. Full screen is always restored.
WindowPlacement placeWindow(const std::vector<ScreenRect>& usable, const std::optional<WindowPlacement>& remembered);

// The window kept in the profile, if any.
std::optional<WindowPlacement> rememberedWindow(const KeyValueStore& store);
void rememberWindow(KeyValueStore& store, const WindowPlacement& placement);

}  // namespace qf
