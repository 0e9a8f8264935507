/*
 * Chooses the rectangle a window opens with and carries it to and from a key/value store.
 * placeWindow tries the remembered rectangle, then the remembered size, then a default, and takes
 * what rememberedWindow returns as its second argument. rememberWindow changes only the store's
 * memory, so the caller must still call save() to reach the disk.
 */
#include "engine/render/WindowPlacement.h"

#include <algorithm>

#include "engine/store/KeyValueStore.h"

namespace qf {
namespace {

constexpr float kShare = 0.8f;
// Below this a remembered window is not worth restoring.
constexpr int kMinW = 320, kMinH = 180;

bool inside(const ScreenRect& r, const ScreenRect& area) {
    return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

ScreenRect centred(int w, int h, const ScreenRect& area) {
    return {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
}

}  // namespace

WindowPlacement placeWindow(const std::vector<ScreenRect>& usable, const std::optional<WindowPlacement>& remembered) {
    const ScreenRect primary = usable.empty() ? ScreenRect{0, 0, 1280, 720} : usable.front();
    WindowPlacement out;
    if (remembered) {
        // Copied before the size checks, so full screen survives even when the rectangle is
        // rejected.
        out.fullScreen = remembered->fullScreen;
        const ScreenRect& r = remembered->rect;
        if (r.w >= kMinW && r.h >= kMinH) {
            for (const ScreenRect& area : usable)
                if (inside(r, area)) {
                    out.rect = r;
                    return out;
                }
            if (r.w <= primary.w && r.h <= primary.h) {
                out.rect = centred(r.w, r.h, primary);
                return out;
            }
        }
    }
    // The tighter side sets the width: a 3440x1440 area gives min(2752, 2048), so the window is
    // 2048x1152, offset by 696 and 144.
    const float w = std::min(primary.w * kShare, primary.h * kShare * 16.0f / 9.0f);
    const int iw = std::max(1, int(w));
    const int ih = std::max(1, int(w * 9.0f / 16.0f));
    out.rect = centred(iw, ih, primary);
    return out;
}

std::optional<WindowPlacement> rememberedWindow(const KeyValueStore& store) {
    // Only the size must be stored; a missing position reads as 0.
    if (!store.hasKey("WindowW") || !store.hasKey("WindowH")) return std::nullopt;
    WindowPlacement p;
    p.rect = {store.getInt("WindowX"), store.getInt("WindowY"), store.getInt("WindowW"), store.getInt("WindowH")};
    p.fullScreen = store.getInt("WindowFullscreen") != 0;
    return p;
}

void rememberWindow(KeyValueStore& store, const WindowPlacement& p) {
    store.setInt("WindowX", p.rect.x);
    store.setInt("WindowY", p.rect.y);
    store.setInt("WindowW", p.rect.w);
    store.setInt("WindowH", p.rect.h);
    store.setInt("WindowFullscreen", p.fullScreen ? 1 : 0);
}

}  // namespace qf
