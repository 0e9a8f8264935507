/*
 * Lays out the live canvases into a flat list of graphics in drawing order, and uses that list
 * both to route pointers and to build the frame's geometry. Walker carries frame, fade, blocking
 * and clip down the hierarchy; drawing reads its items forwards and hit tests read them backwards,
 * so what is drawn last is hit first. In a frame, beginFrame drops the old labels, afterInput
 * settles layouts before pointers and navigator look at them, and render or the renderer's overlay
 * builds the draw list. Those two share one cached list through buildOnce.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

namespace qf {
namespace {

Vec2 screenSize() {
    const ScreenState& s = Engine::current().screen();
    return {float(s.width), float(s.height)};
}

// A cross cast, as PointerHandler is a separate interface of the component. Null passes through,
// so a handler reference that has become empty can be given directly.
PointerHandler* handlerOf(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// Indices and commands of src count from its own start and must be shifted. With 4 vertices and 6
// indices already in dst, index 0 becomes 4 and a command starting at 0 starts at 6.
void append(DrawList2D& dst, const DrawList2D& src) {
    const uint32_t vBase = uint32_t(dst.vertices.size());
    const uint32_t iBase = uint32_t(dst.indices.size());
    dst.vertices.insert(dst.vertices.end(), src.vertices.begin(), src.vertices.end());
    for (uint32_t i : src.indices) dst.indices.push_back(i + vBase);
    for (DrawCommand2D c : src.commands) {
        c.firstIndex += iBase;
        dst.commands.push_back(std::move(c));
    }
}

// Lays out one root canvas: its own graphics in hierarchy order, then the
// canvases nested in it by their sortingOrder, each under the fade, pointer
// blocking and clipping of everything above it.
struct Walker {
    Vec2 screen;
    std::vector<UiSystem::Item>& out;

    // What an object inherits from above. It is passed by value, so a change reaches the object's
    // subtree but not its siblings.
    struct State {
        UiFrame frame;
        float alpha;
        bool blocks;
        std::optional<Rectangle> clip;
    };
    struct Nested {
        SceneObject* object;
        const Canvas* canvas;
        State state;
    };

    // Nested canvases are gathered during the walk and drawn after it, each with the state it had
    // in the hierarchy. Their sortingOrder only competes within the same parent canvas: a nested
    // canvas with a huge order still stays below a root canvas drawn later.
    void canvas(SceneObject& o, const Canvas* c, const State& st) {
        std::vector<Nested> nested;
        walk(o, st, c, nested);
        std::stable_sort(nested.begin(), nested.end(), [](const Nested& a, const Nested& b) {
            return a.canvas->sortingOrder != b.canvas->sortingOrder ? a.canvas->sortingOrder < b.canvas->sortingOrder
                                                                    : a.canvas->serial() < b.canvas->serial();
        });
        for (const Nested& n : nested) canvas(*n.object, n.canvas, n.state);
    }

    void walk(SceneObject& o, State st, const Canvas* root, std::vector<Nested>& nested) {
        if (!o.activeSelf()) return;
        const Canvas* own = o.component<Canvas>();
        // A nested canvas ends the walk here whether enabled or not, so a disabled one takes its
        // whole subtree out of drawing and hit testing.
        if (own && own != root) {
            // Drawn after its parent canvas's own graphics, from where it sits.
            if (own->isActiveAndEnabled()) {
                if (const UiRect* r = o.component<UiRect>()) st.frame = r->resolve(st.frame);
                nested.push_back({&o, own, st});
            }
            return;
        }
        // The frame of an object with its own canvas was resolved before the walk reached this
        // line, by layout() or by the branch above. Resolving it again would apply its anchors
        // twice.
        if (!own)
            if (const UiRect* r = o.component<UiRect>()) st.frame = r->resolve(st.frame);
        // Comes before the graphics, so a group also fades those on its own object. Fades
        // multiply, 0.5 inside 0.5 giving 0.25, and once blocking is off nothing further down can
        // turn it on again.
        if (const CanvasGroup* g = o.component<CanvasGroup>(); g && g->enabled()) {
            st.alpha *= g->alpha;
            st.blocks = st.blocks && g->blocksRaycasts;
        }
        // Graphics faded to nothing are listed as well. build skips them, but raycast does not
        // look at alpha, so they still catch pointers.
        for (Graphic* g : o.components<Graphic>())
            if (g->isActiveAndEnabled())
                out.push_back({g, st.frame.rect, st.frame.scale, st.clip, st.alpha, st.blocks && g->raycastTarget});
        // Set after the object's own graphics are listed, so the scroll view cuts its children but
        // not its own background. Scroll views inside one another leave only the part common to
        // both.
        if (const ScrollView* sv = o.component<ScrollView>(); sv && sv->isActiveAndEnabled()) {
            Rectangle v = sv->viewport ? UiRect::frameOf(sv->viewport->object(), screen).rect : st.frame.rect;
            st.clip = st.clip ? Rectangle::intersect(*st.clip, v) : v;
        }
        for (Transform* c : o.transform().children()) walk(c->object(), st, root, nested);
    }
};

bool within(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

// The renderer's overlay keeps a weak reference to this cell instead of a bare pointer to the UI;
// see hookRenderer.
UiSystem::UiSystem() : self_(std::make_shared<UiSystem*>(this)) {}

UiSystem::~UiSystem() { *self_ = nullptr; }

void UiSystem::beginFrame() { labels_.clear(); }

// Layouts must settle first, or presses would be tested against rects from before this frame's
// changes. The navigator comes last because it reacts to where the pointers are.
void UiSystem::afterInput() {
    hookRenderer();
    applyLayouts();
    routePointers();
    navigator_.update(Engine::current().input());
}

// Presses in flight are forgotten without any up or cancel event. Their pointers are then ignored
// until they begin anew.
void UiSystem::sceneUnloading() { pointers_.clear(); }

// Root canvases only, lowest first; Walker reaches the nested ones through their roots.
std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> live;
    for (Canvas* c : Canvas::all())
        if (c->isActiveAndEnabled() && c->isRoot()) live.push_back(c);
    std::sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->serial() < b->serial();
    });
    return live;
}

// Even for a nested canvas the walk starts at the root, since frame, fade and clip come from
// above. Items outside the asked canvas are dropped afterwards.
std::vector<UiSystem::Item> UiSystem::layout(const Canvas& canvas, Vec2 screen) const {
    std::vector<Item> items;
    Walker w{screen, items};
    const Canvas& root = canvas.rootCanvas();
    SceneObject& o = root.object();
    w.canvas(o, &root, {UiRect::frameOf(o, screen), 1.0f, true, std::nullopt});
    if (&root != &canvas)
        std::erase_if(items, [&](const Item& it) { return !within(it.graphic->object(), canvas.object()); });
    return items;
}

void UiSystem::applyLayouts() const { LayoutGroup::applyAll(); }

// Goes from the topmost canvas down and stops at the first hit. Each canvas tried is laid out
// anew, so a call is not cheap.
Graphic* UiSystem::raycast(Vec2 p) const {
    const Vec2 screen = screenSize();
    std::vector<Canvas*> order = canvases();
    for (auto c = order.rbegin(); c != order.rend(); ++c) {
        std::vector<Item> items = layout(**c, screen);
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->hits && it->rect.contains(p) && (!it->clip || it->clip->contains(p))) return it->graphic;
    }
    return nullptr;
}

// Press and drag are looked up separately, the nearest taker of each winning. For a button in a
// list the button gets the press and the scroll view above it the drag.
UiSystem::Handlers UiSystem::handlersAt(Vec2 p) const {
    Handlers h;
    Graphic* g = raycast(p);
    if (!g) return h;
    // Handlers above a nested canvas count too: a row with its own canvas still scrolls its list.
    const Canvas* nearest = g->object().componentInParent<Canvas>();
    const Canvas* stop = nearest ? &nearest->rootCanvas() : nullptr;
    for (SceneObject* o = &g->object(); o; o = o->parent()) {
        for (const auto& c : o->allComponents()) {
            if (!c->isActiveAndEnabled()) continue;
            PointerHandler* ph = handlerOf(c.get());
            if (!ph) continue;
            if (!h.press && ph->acceptsPress()) h.press = c.get();
            if (!h.drag && ph->acceptsDrag()) h.drag = c.get();
        }
        if (stop && o == &stop->object()) break;
    }
    return h;
}

void UiSystem::routePointers() {
    const Input& input = Engine::current().input();
    std::set<int> seen;
    for (const Pointer& p : input.pointers()) {
        seen.insert(p.id);
        auto found = pointers_.find(p.id);
        if (p.phase == PointerPhase::Began) {
            // The id is still held from an earlier press whose end never came. The old handler
            // gets its pointerUp, but no click, before the new press starts.
            if (found != pointers_.end()) {
                if (PointerHandler* old = handlerOf(found->second.press.get()))
                    old->pointerUp({p.id, p.position, {0, 0}, found->second.pressPosition});
                pointers_.erase(found);
            }
            Handlers h = handlersAt(p.position);
            PointerState st;
            st.press = h.press;
            st.drag = h.drag;
            st.pressPosition = st.lastPosition = p.position;
            pointers_[p.id] = st;
            if (PointerHandler* ph = handlerOf(h.press)) ph->pointerDown({p.id, p.position, {0, 0}, p.position});
            continue;
        }
        // No beginning was recorded for this pointer, for example because the scene changed under
        // it.
        if (found == pointers_.end()) continue;
        PointerState& st = found->second;
        PointerEvent ev{p.id, p.position, p.position - st.lastPosition, st.pressPosition};
        if (ev.delta != Vec2(0.0f)) {
            Component* dragC = st.drag.get();
            if (!st.dragging && dragC) {
                // A component that takes both press and drag follows the first movement and can
                // still be clicked. Otherwise the pointer must travel further than dragThreshold,
                // and then the press is no longer a click: with a threshold of 10, a finger going
                // from x 100 to 110 still clicks, at 111 the list drags.
                float threshold = dragC == st.press.get() ? 0.0f : dragThreshold;
                if (glm::length(p.position - st.pressPosition) > threshold) {
                    st.dragging = true;
                    if (dragC != st.press.get()) st.clickable = false;
                    handlerOf(dragC)->beginDrag(ev);
                }
            }
            // Also runs in the frame of beginDrag, with the same event. The delta covers this
            // frame only; travel before the threshold shows just in pressPosition.
            if (st.dragging)
                if (PointerHandler* d = handlerOf(st.drag.get())) d->drag(ev);
            st.lastPosition = p.position;
        }
        if (p.phase == PointerPhase::Ended || p.phase == PointerPhase::Canceled) {
            // Copied because erasing ends the life of st, and erased first so that the handlers
            // below run with the pointer already released.
            PointerState done = st;
            pointers_.erase(found);
            if (done.dragging)
                if (PointerHandler* d = handlerOf(done.drag.get())) d->endDrag(ev);
            PointerHandler* press = handlerOf(done.press.get());
            if (!press) continue;
            press->pointerUp(ev);
            // The order is endDrag, pointerUp, pointerClick. A click needs a real end, no drag
            // that took it over, and the same handler under the release point, so sliding off a
            // button before letting go cancels it. The handler is fetched again because pointerUp
            // may have changed the interface.
            if (p.phase == PointerPhase::Ended && done.clickable && handlersAt(p.position).press == done.press.get())
                if (PointerHandler* again = handlerOf(done.press.get())) again->pointerClick(ev);
        }
    }
    // The wheel scrolls the list under the mouse.
    if (const Vec2 wheel = input.scrollDelta(); wheel != Vec2(0.0f))
        if (auto* sv = dynamic_cast<ScrollView*>(handlersAt(input.mousePosition()).drag)) sv->scrollBy(wheel);
    // Pointers that vanished without an end are cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        PointerState st = it->second;
        // Ends at the last known position with no movement, and no click follows.
        PointerEvent ev{it->first, st.lastPosition, {0, 0}, st.pressPosition};
        it = pointers_.erase(it);
        if (st.dragging)
            if (PointerHandler* d = handlerOf(st.drag.get())) d->endDrag(ev);
        if (PointerHandler* ph = handlerOf(st.press.get())) ph->pointerUp(ev);
    }
}

// A positive textureLimit overrides the renderer's own limit. Without either the result is 0,
// which UiPainter takes as no limit.
int UiSystem::maxTextureSize() const {
    if (textureLimit > 0) return textureLimit;
    Renderer* renderer = Engine::current().module<Renderer>();
    return renderer ? renderer->maxTextureSize() : 0;
}

void UiSystem::build(DrawList2D& out, Vec2 screen) {
    // Settles whatever changed since afterInput, so the drawing does not lag behind by a frame.
    applyLayouts();
    out.clear();
    UiPainter painter(out, maxTextureSize());
    for (Canvas* canvas : canvases()) {
        for (const Item& it : layout(*canvas, screen)) {
            Graphic& g = *it.graphic;
            // The inherited fade goes into alpha only; colour and tint multiply per channel.
            Color c{g.color.r * g.tint.r, g.color.g * g.tint.g, g.color.b * g.tint.b, g.color.a * g.tint.a * it.alpha};
            if (c.a <= 0) continue;
            painter.setClip(it.clip);
            g.populate(painter, it.rect, c, it.scale);
        }
    }
    // Drawn after every canvas, so the ring lies over all graphics. The labels come later still
    // and cover even the ring.
    navigator_.draw(painter, screen);
    drawLabels(out, screen);
}

void UiSystem::addLabel(const Rectangle& rect, const std::string& text, const GuiStyle& style) {
    labels_.push_back({rect, text, style});
}

void UiSystem::drawLabels(DrawList2D& out, Vec2 screen) {
    const long frame = Engine::current().time().frameCount;
    const int limit = maxTextureSize();
    UiPainter painter(out, limit);
    for (const Label& l : labels_) {
        const GuiStyle& s = l.style;
        const int px = std::max(1, s.fontSize);
        const float wrap = s.wordWrap ? l.rect.width : 0.0f;
        const float align = horizontalFraction(s.alignment);
        // The key holds what shapes the rendered pixels. Alpha is left out because it is applied
        // when drawing, so a fading label keeps its image, and so is the vertical alignment, which
        // only shifts it. The wrap width is cut to whole pixels: 200.2 and 200.9 share an entry.
        std::string key = l.text;
        key += '\x1f' + std::to_string(px) + ',' + std::to_string(s.bold) + ',' + std::to_string(s.richText) +
               ',' + std::to_string(int(wrap)) + ',' + std::to_string(align) + ',' + std::to_string(s.textColor.r) +
               ',' + std::to_string(s.textColor.g) + ',' + std::to_string(s.textColor.b);
        LabelImage& cached = labelImages_[key];
        // Zero marks an entry just created by the lookup above. An empty image is stored too, so a
        // text that renders to nothing is not tried again while its entry lives.
        if (cached.lastUsed == 0) {
            TextRun base{"", s.bold, Color(s.textColor.r, s.textColor.g, s.textColor.b, 1), px};
            std::vector<TextRun> runs;
            if (s.richText) {
                runs = RichText::parse(l.text, base, 1.0f);
            } else if (!l.text.empty()) {
                base.text = l.text;
                runs.push_back(base);
            }
            cached.image = TextRasterizer::render(runs, wrap, align);
            cached.tiles = UiPainter::cut(cached.image, limit);
        }
        // Updated before the early exit, so a label that is transparent for now keeps its image
        // from being dropped below.
        cached.lastUsed = frame;
        if (!cached.image || s.textColor.a <= 0) continue;
        const float w = float(cached.image->width), h = float(cached.image->height);
        // Label rects count y from the top; the draw list counts it from the bottom.
        Rectangle r{l.rect.x, screen.y - l.rect.y - l.rect.height, l.rect.width, l.rect.height};
        // Whole pixels keep the text from being blurred between texels. An image 40 wide in a rect
        // at x 10 with width 100 and a fraction of 0.5 starts at 10 + 60 * 0.5 = 40.
        float x = std::round(r.x + (r.width - w) * align);
        // On a window 600 high, a label at y 20 with height 30 spans 550 to 580 from the bottom.
        // An image 20 high with a fraction of 0.5 has its lower edge at 580 - 20 - 5 = 555.
        float y = std::round(r.yMax() - h - (r.height - h) * verticalFraction(s.alignment));
        painter.tiles(cached.tiles, {x, y}, cached.image->height, Color(1, 1, 1, s.textColor.a));
    }
    // Labels not drawn for a while (an FPS text that moved on) are let go.
    std::erase_if(labelImages_, [frame](const auto& kv) { return frame - kv.second.lastUsed > 30; });
}

// The first caller in a frame does the work and later ones of the same size reuse it. Changes made
// to the interface after that show in the next frame, unless another size is asked for.
void UiSystem::buildOnce(Vec2 size) {
    const long frame = Engine::current().time().frameCount;
    if (builtFrame_ != frame || builtSize_ != size) {
        build(drawList_, size);
        builtFrame_ = frame;
        builtSize_ = size;
    }
}

namespace {

// A window shows the overlay every frame; headless (or with no renderer) nobody does.
bool overlayShown() {
    const Renderer* renderer = Engine::current().module<Renderer>();
    return renderer && !renderer->headless();
}

}  // namespace

const DrawList2D& UiSystem::drawList() {
    buildOnce(screenSize());
    return drawList_;
}

void UiSystem::render() {
    hookRenderer();
    if (overlayShown()) {
        buildOnce(screenSize());
    } else {
        // Layout groups still settle every frame, as they would when drawn.
        applyLayouts();
    }
}

// Called from both afterInput and render, and tries again until a renderer module exists. The flag
// keeps the overlay from being added twice.
void UiSystem::hookRenderer() {
    if (hooked_) return;
    Renderer* renderer = Engine::current().module<Renderer>();
    if (!renderer) return;
    hooked_ = true;
    // The overlay stays with the renderer and may be called after this object is gone. Then the
    // lock fails, or the cell holds the null written by the destructor, and nothing is drawn.
    std::weak_ptr<UiSystem*> weak = self_;
    renderer->addOverlay([weak](DrawList2D& list, int width, int height) {
        auto self = weak.lock();
        if (!self || !*self) return;
        UiSystem& ui = **self;
        if (!overlayShown()) return;
        ui.buildOnce({float(width), float(height)});
        // If the renderer hands in this very list it is already filled, and appending it to itself
        // would draw everything twice.
        if (&list != &ui.drawList_) append(list, ui.drawList_);
    });
}

}  // namespace qf
