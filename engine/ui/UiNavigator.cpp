/*
 * Turns keys, pad buttons and the left stick into movement of a focus ring over the buttons, and
 * into clicks on them. Each frame update lets the mouse hide the ring and pick the hovered button,
 * reads at most one move, collects the reachable buttons from a fresh layout, and only then moves
 * the ring and handles enter and back. Reachability is tested with the same routing a pointer
 * press gets, so covered buttons drop out without any notion of a panel. The ring state set there
 * is what draw paints later in the frame.
 */
#include "engine/ui/UiNavigator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace qf {
namespace {

constexpr float kStickOn = 0.5f;         // stick travel that counts as a push
constexpr float kStickFirstRepeat = 0.45f;
constexpr float kStickRepeat = 0.15f;
const Color kRing(1.0f, 1.0f, 1.0f, 1.0f);
const Color kRingEdge(0.0f, 0.0f, 0.0f, 0.7f);  // keeps the ring seen on light buttons
const Color kHover(1.0f, 1.0f, 1.0f, 0.55f);

// The widget a press on this graphic goes to, as the interface routes it.
Component* pressHandlerOf(Graphic& g) {
    // The climb ends at the root canvas, not the nearest one, so a handler above a nested canvas
    // can still take the press.
    const Canvas* nearest = g.object().componentInParent<Canvas>();
    const Canvas* stop = nearest ? &nearest->rootCanvas() : nullptr;
    for (SceneObject* o = &g.object(); o; o = o->parent()) {
        for (const auto& c : o->allComponents()) {
            if (!c->isActiveAndEnabled()) continue;
            auto* ph = dynamic_cast<PointerHandler*>(c.get());
            if (ph && ph->acceptsPress()) return c.get();
        }
        // Tested after the components, so handlers on the root canvas's own object still count.
        if (stop && o == &stop->object()) break;
    }
    return nullptr;
}

bool within(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

ScrollView* scrollOf(const SceneObject& o) {
    // Starts at the parent: a scroll view on the object itself is not one the object scrolls in.
    for (SceneObject* p = o.parent(); p; p = p->parent())
        if (ScrollView* s = p->component<ScrollView>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// The side strips are shortened by the width at both ends, so no corner is painted twice and a
// translucent colour stays even. A 100 by 40 rect with width 2 gets side strips 36 high.
void outline(UiPainter& painter, const Rectangle& r, float width, Color c) {
    painter.quad({r.x, r.y, r.width, width}, c);
    painter.quad({r.x, r.yMax() - width, r.width, width}, c);
    painter.quad({r.x, r.y + width, width, r.height - 2 * width}, c);
    painter.quad({r.xMax() - width, r.y + width, width, r.height - 2 * width}, c);
}

Rectangle grown(const Rectangle& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

Vec2 screenSize() {
    const ScreenState& s = Engine::current().screen();
    return {float(s.width), float(s.height)};
}

}  // namespace

std::vector<UiNavigator::Target> UiNavigator::targets(Vec2 screen) const {
    // Items of all the canvases go into one list in drawing order, so a dialog on a later canvas
    // is found before the buttons it covers when the list is searched backwards.
    std::vector<UiSystem::Item> items;
    for (Canvas* c : ui_.canvases()) {
        std::vector<UiSystem::Item> more = ui_.layout(*c, screen);
        items.insert(items.end(), more.begin(), more.end());
    }
    // The same hit test as UiSystem::raycast, run on the items already gathered so that the
    // canvases are not laid out again for each button.
    auto topmostAt = [&](Vec2 p) -> const UiSystem::Item* {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->hits && it->rect.contains(p) && (!it->clip || it->clip->contains(p))) return &*it;
        return nullptr;
    };
    std::vector<Target> out;
    for (const UiSystem::Item& it : items) {
        auto* b = dynamic_cast<Button*>(pressHandlerOf(*it.graphic));
        if (!b || !b->navigable || !b->interactable()) continue;
        // A button can own several graphics, such as a background and a caption. One that failed
        // the test below is not in the list, so its next graphic gets another try.
        if (std::any_of(out.begin(), out.end(), [b](const Target& t) { return t.button == b; })) continue;
        if (const Canvas* canvas = b->object().componentInParent<Canvas>(); canvas && !canvas->navigable) continue;
        Target t{b, UiRect::frameOf(b->object(), screen).rect, scrollOf(b->object())};
        // Where a press would test it: its middle, or where it shows inside its list.
        Vec2 probe = t.rect.center();
        // Example: a list showing y 0 to 100 and a button from 90 to 130. The middle, 110, is cut
        // off, so the visible part from 90 to 100 is probed at 95. A button wholly out of sight is
        // probed at the middle of the list.
        if (it.clip && !it.clip->contains(probe)) {
            const Rectangle seen = Rectangle::intersect(*it.clip, t.rect);
            probe = seen.area() > 0 ? seen.center() : it.clip->center();
        }
        const UiSystem::Item* top = topmostAt(probe);
        if (!top) continue;
        // Inside a scroll view it is enough that something of that list is on top, since another
        // row usually covers the probe of a button scrolled away. Elsewhere the press must lead to
        // this very button.
        const bool reached = pressHandlerOf(*top->graphic) == b ||
                             (t.scroll && within(top->graphic->object(), t.scroll->object()));
        if (reached) out.push_back(t);
    }
    // Screen order: rows from the top (middles within a few pixels share a row), then left to right.
    std::stable_sort(out.begin(), out.end(), [](const Target& a, const Target& b) {
        // Heights are put into steps of 6 pixels before comparing: middles at 300 and 302 both
        // give 50, while 304 gives 51 and sorts first. Fixed steps keep the order consistent for
        // the sort, which a plain "closer than 6" test would not.
        const float ay = std::round(a.rect.center().y / 6), by = std::round(b.rect.center().y / 6);
        if (ay != by) return ay > by;
        return a.rect.center().x < b.rect.center().x;
    });
    return out;
}

Button* UiNavigator::focused() const { return ringShown_ ? focused_.get() : nullptr; }

Button* UiNavigator::hovered() const { return hovered_.get(); }

// The button is not checked against the targets here. If it is not one of them, the next update
// that finds the ring still showing moves it to a button that is.
void UiNavigator::focus(Button* b) {
    focused_ = b ? Ref<Button>(*b) : Ref<Button>();
    ringShown_ = b != nullptr;
}

// One move at most per call, with Tab before the arrows and d-pad, and the stick last. The stick's
// repeat timer stands still in frames where a key or the d-pad wins.
UiNavigator::Move UiNavigator::readMove(const Input& in, float dt) {
    const bool shift = in.key(Key::LeftShift) || in.key(Key::RightShift);
    if (in.keyDown(Key::Tab)) return shift ? Move::Previous : Move::Next;
    if (in.keyDown(Key::Up) || in.padButtonDown(PadButton::DPadUp)) return Move::Up;
    if (in.keyDown(Key::Down) || in.padButtonDown(PadButton::DPadDown)) return Move::Down;
    if (in.keyDown(Key::Left) || in.padButtonDown(PadButton::DPadLeft)) return Move::Left;
    if (in.keyDown(Key::Right) || in.padButtonDown(PadButton::DPadRight)) return Move::Right;
    // The left stick: a push moves once, a held push repeats.
    const float x = in.padAxis(PadAxis::LeftX), y = in.padAxis(PadAxis::LeftY);
    Move stick = Move::None;
    // The longer axis decides, and a tie goes to the vertical one: a push to (0.6, 0.6) is Up.
    if (std::max(std::fabs(x), std::fabs(y)) >= kStickOn)
        stick = std::fabs(x) > std::fabs(y) ? (x > 0 ? Move::Right : Move::Left) : (y > 0 ? Move::Up : Move::Down);
    // Back in the middle the held direction is forgotten, so the next push moves at once even if
    // it goes the same way.
    if (stick == Move::None) {
        stickHeld_ = Move::None;
        return Move::None;
    }
    if (stick != stickHeld_) {
        stickHeld_ = stick;
        stickRepeat_ = kStickFirstRepeat;
        return stick;
    }
    // A held push moves at once, again after 0.45 s and then about every 0.15 s. The timer is set
    // anew rather than added to, so a long frame gives one move and no backlog.
    stickRepeat_ -= dt;
    if (stickRepeat_ > 0) return Move::None;
    stickRepeat_ = kStickRepeat;
    return stick;
}

void UiNavigator::moveFocus(Move m, const std::vector<Target>& all) {
    // The callers see no change of ring here. After a panel has vanished update has already hidden
    // it, so it stays hidden.
    if (all.empty()) return;
    auto current = std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.button == focused_.get(); });
    if (!ringShown_ || current == all.end()) {
        // The first move shows where the ring is: on the default button, else the first.
        auto def = std::find_if(all.begin(), all.end(), [](const Target& t) { return t.button->role == Button::Role::Default; });
        const Target& start = def != all.end() ? *def : all.front();
        focus(start.button);
        reveal(start);
        return;
    }
    const Target* next = nullptr;
    if (m == Move::Next || m == Move::Previous) {
        const long n = long(all.size()), i = long(current - all.begin());
        // Wraps at both ends. The arithmetic is signed, and n is added because % keeps the sign:
        // from the first of 3 buttons, Previous gives (-1 % 3 + 3) % 3 = 2, the last.
        next = &all[size_t(((m == Move::Next ? i + 1 : i - 1) % n + n) % n)];
    } else {
        const Vec2 dir = m == Move::Up ? Vec2(0, 1) : m == Move::Down ? Vec2(0, -1) : m == Move::Left ? Vec2(-1, 0) : Vec2(1, 0);
        const Vec2 from = current->rect.center();
        float best = 0;
        for (const Target& t : all) {
            if (t.button == current->button) continue;
            const Vec2 d = t.rect.center() - from;
            const float along = d.x * dir.x + d.y * dir.y;
            // Leaves out buttons behind the current one or level with it, give or take a pixel.
            if (along <= 1) continue;
            const float across = std::fabs(d.x * dir.y - d.y * dir.x);
            // Distance sideways costs double. Going right, a button at offset (100, 40) scores 180
            // and loses to one at (150, 0), which scores 150. On equal scores the earlier one in
            // screen order stays.
            const float score = along + 2 * across;
            if (!next || score < best) next = &t, best = score;
        }
    }
    // Arrows do not wrap: with nothing that way the ring stays put.
    if (!next) return;
    focus(next->button);
    reveal(*next);
}

void UiNavigator::reveal(const Target& t) const {
    if (!t.scroll) return;
    if (UiRect* r = t.button->object().component<UiRect>()) t.scroll->scrollIntoView(*r, 6.0f);
}

void UiNavigator::update(Input& in) {
    const Vec2 mouse = in.mousePosition();
    const bool pressed = std::any_of(in.pointers().begin(), in.pointers().end(),
                                     [](const Pointer& p) { return p.phase == PointerPhase::Began; });
    // A negative x means the mouse has not been seen yet. The reference point stays put until the
    // move passes 2 pixels, so slow motion adds up: at one pixel a frame the third frame hides the
    // ring.
    const bool mouseMoved = lastMouse_.x >= 0 && glm::length(mouse - lastMouse_) > 2;
    if (lastMouse_.x < 0 && mouse != Vec2(0.0f)) lastMouse_ = mouse;  // the first report is where it is
    if (mouseMoved || pressed) {
        ringShown_ = false;
        lastMouse_ = mouse;
    }
    // The mouse outlines what it would press, once it has been seen.
    Button* hover = nullptr;
    if (lastMouse_.x >= 0)
        if (auto* b = dynamic_cast<Button*>(ui_.pressHandlerAt(mouse)); b && b->interactable()) hover = b;
    hovered_ = hover ? Ref<Button>(*hover) : Ref<Button>();

    const Move move = readMove(in, Engine::current().time().unscaledDeltaTime);
    const bool enter = in.keyDown(Key::Return) || in.padButtonDown(PadButton::South);
    const bool back = in.keyDown(Key::Escape) || in.padButtonDown(PadButton::East);
    // Without input or a ring there is nothing to decide, which spares idle frames the layout of
    // every canvas. A showing ring needs the check each frame, as its button may have gone.
    if (move == Move::None && !enter && !back && !ringShown_) return;

    const std::vector<Target> all = targets(screenSize());
    auto has = [&](const Button* b) {
        return b && std::any_of(all.begin(), all.end(), [b](const Target& t) { return t.button == b; });
    };
    // A panel that went away takes the ring's place with it; the ring moves to the new panel.
    if (ringShown_ && !has(focused_.get())) {
        ringShown_ = false;
        // With the ring hidden moveFocus ignores the direction and lands on the default or first
        // button. A move read in this same frame then goes on from there.
        moveFocus(Move::Next, all);
    }
    if (move != Move::None) moveFocus(move, all);

    auto withRole = [&](Button::Role role) -> Button* {
        for (const Target& t : all)
            if (t.button->role == role) return t.button;
        return nullptr;
    };
    if (enter) {
        Button* b = ringShown_ && has(focused_.get()) ? focused_.get() : withRole(Button::Role::Default);
        if (b) {
            // Both the key and the pad button are taken, and before the click, so code run by the
            // click no longer finds them. With no button to press they are left for the game.
            in.consumeKey(Key::Return);
            in.consumePadButton(PadButton::South);
            b->click();
        }
    }
    if (back) {
        if (Button* b = withRole(Button::Role::Cancel)) {
            in.consumeKey(Key::Escape);
            in.consumePadButton(PadButton::East);
            b->click();
        }
    }
}

void UiNavigator::draw(UiPainter& painter, Vec2 screen) const {
    auto clipOf = [](const Button& b) -> std::optional<Rectangle> {
        if (ScrollView* s = scrollOf(b.object())) return s->viewportRect();
        return std::nullopt;
    };
    Button* ring = focused();
    if (ring && ring->isActiveAndEnabled()) {
        // Cuts the outline at the list's viewport, so it does not spill over what lies around the
        // list.
        painter.setClip(clipOf(*ring));
        const Rectangle r = UiRect::frameOf(ring->object(), screen).rect;
        // Three bands that meet without overlapping: dark from 7 to 5 pixels outside the button,
        // white from 5 to 2, dark from 2 to 1.
        outline(painter, grown(r, 7), 2, kRingEdge);
        outline(painter, grown(r, 5), 3, kRing);
        outline(painter, grown(r, 2), 1, kRingEdge);
    }
    Button* hover = hovered_.get();
    if (hover && hover != ring && hover->isActiveAndEnabled()) {
        painter.setClip(clipOf(*hover));
        outline(painter, grown(UiRect::frameOf(hover->object(), screen).rect, 2), 2, kHover);
    }
    painter.setClip(std::nullopt);
}

}  // namespace qf
