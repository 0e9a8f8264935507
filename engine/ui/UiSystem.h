#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/Rectangle.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiPainter.h"

namespace qf {

class Canvas;
class Component;
class Graphic;
class SceneObject;

// The interface module: routes pointers to widgets right after input is read,
// and turns the canvases and this frame's immediate labels into a DrawList2D
// when the frame renders (through the renderer's overlay hook when there is a
// renderer; the list is built either way, so headless runs can inspect it).
//
// Drawing: root canvases by sortingOrder; inside one, its graphics in hierarchy
// order, then the canvases nested in it by their own sortingOrder, each under
// the fade (CanvasGroup alpha), pointer blocking and scroll clipping of its
// ancestors. Only blocksRaycasts lets pointers through: a group faded to alpha 0
// that still blocks keeps catching them.
// Routing: a pointer press is tested against the canvases from the highest
// sortingOrder down and, inside one, from the last-drawn graphic back; the
// first raycast target under the pointer takes it and nothing below sees it.
// From that graphic up through its parents the first live PointerHandler that
// accepts presses gets the press (see PointerHandler for release, click, drag).
class UiSystem : public EngineModule {
public:
    struct Label {
        Rectangle rect;  // top-left origin, y down
        std::string text;
        GuiStyle style;
    };
    // One graphic as laid out for drawing and hit testing.
    struct Item {
        Graphic* graphic;
        Rectangle rect;
        float scale;
        std::optional<Rectangle> clip;
        float alpha;
        bool hits;
    };

    UiSystem();
    ~UiSystem() override;

    // Pixels a pointer must travel before a press turns into a drag.
    float dragThreshold = 10;
    // The largest texture side text pictures are cut to; 0 asks the renderer
    // (no limit without one).
    int textureLimit = 0;

    void beginFrame() override;
    void afterInput() override;
    void render() override;
    void sceneUnloading() override;

    // Live root canvases in drawing order (lowest sortingOrder first, then
    // creation order). A canvas nested in another draws in its root's turn.
    std::vector<Canvas*> canvases() const;
    // The graphic a pointer at p would hit, or null.
    Graphic* raycast(Vec2 p) const;
    // The widget a press at p would go to, or null.
    Component* pressHandlerAt(Vec2 p) const { return handlersAt(p).press; }
    // The items of one canvas in drawing order for a window of the given size,
    // with the canvases nested in it; a nested canvas's items carry the fade,
    // pointer blocking and clip of its ancestors.
    std::vector<Item> layout(const Canvas& canvas, Vec2 screen) const;
    // Lays out every layout group (the UI does this before routing and drawing).
    void applyLayouts() const;

    // Builds the whole overlay for a window of the given size.
    void build(DrawList2D& out, Vec2 screen);
    // This frame's overlay. Headless nobody draws it, so it is built only when read.
    const DrawList2D& drawList();

    // Keys and gamepad through the buttons of the topmost panel.
    UiNavigator& navigator() { return navigator_; }
    const UiNavigator& navigator() const { return navigator_; }

    void addLabel(const Rectangle& rect, const std::string& text, const GuiStyle& style);
    // Labels recorded in this frame's interface pass.
    const std::vector<Label>& labels() const { return labels_; }

private:
    struct PointerState {
        Ref<Component> press;
        Ref<Component> drag;
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
        bool dragging = false;
        bool clickable = true;
    };
    struct LabelImage {
        ImagePtr image;
        std::vector<UiPainter::Tile> tiles;
        long lastUsed = 0;
    };
    struct Handlers {
        Component* press = nullptr;
        Component* drag = nullptr;
    };

    Handlers handlersAt(Vec2 p) const;
    int maxTextureSize() const;
    void routePointers();
    void drawLabels(DrawList2D& out, Vec2 screen);
    void hookRenderer();
    // Builds the overlay for this frame at this size unless it is built already.
    void buildOnce(Vec2 size);

    UiNavigator navigator_{*this};
    std::map<int, PointerState> pointers_;
    std::vector<Label> labels_;
    std::map<std::string, LabelImage> labelImages_;
    DrawList2D drawList_;
    long builtFrame_ = -1;
    Vec2 builtSize_{0.0f};
    bool hooked_ = false;
    // Shared with the renderer's overlay callback so it goes quiet once this module is gone.
    std::shared_ptr<UiSystem*> self_;
};

}  // namespace qf
