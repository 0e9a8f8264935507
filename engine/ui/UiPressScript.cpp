/*
 * Works through a queue of button names one at a time, spreading each press over several frames.
 * beginFrame looks the current button up afresh, waits until it has stayed ready for the settle
 * time, then sends a pointer down. The next frame sends the pointer up and moves next_ on, and the
 * frame after that detaches the click listener.
 */
#include "engine/ui/UiPressScript.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInspector.h"

namespace qf {

UiPressScript::UiPressScript(std::vector<std::string> names, float settleSeconds, int pointerId)
    : settle_(settleSeconds), pointer_(pointerId) {
    for (auto& n : names) add(std::move(n));
}

void UiPressScript::add(std::string name) {
    Press p;
    p.name = std::move(name);
    presses_.push_back(std::move(p));
}

std::vector<std::string> UiPressScript::pending() const {
    std::vector<std::string> out;
    for (size_t i = next_; i < presses_.size(); ++i) out.push_back(presses_[i].name);
    return out;
}

UiPressScript::~UiPressScript() {
    if (Button* b = held_.get()) b->onClick.remove(listener_);
}

void UiPressScript::release() {
    Engine::current().input().pointerUp(pointer_, at_);
    down_ = false;
    ++next_;
}

void UiPressScript::beginFrame() {
    Engine& engine = Engine::current();
    if (down_) {
        // The click, if any, fires while this frame routes the release; the
        // listener is removed on the frame after.
        release();
        return;
    }
    if (Button* b = held_.get()) b->onClick.remove(listener_);
    held_ = nullptr;
    if (finished()) return;

    Press& press = presses_[next_];
    Button* button = UiInspector::findButton(press.name);
    const bool ready = button && button->interactable() && UiInspector::isShown(*button);
    const double now = engine.time().unscaledTime;
    // A frame that is not ready, or another button object found under the name, restarts the wait,
    // so even a settle time of 0 takes a second frame.
    if (!ready || button != candidate_.get()) {
        candidate_ = ready ? button : nullptr;
        visibleSince_ = ready ? now : -1;
        return;
    }
    if (now - visibleSince_ + 1e-9 < settle_) return;

    at_ = UiInspector::pressPoint(*button);
    // A covered button still gets its press sent; blockedBy only records what is in the way.
    if (UiInspector::pressTargetAt(at_) != &button->object()) {
        SceneObject* hit = UiInspector::hitAt(at_);
        press.blockedBy = hit ? hit->name : "nothing under its centre";
    }
    press.pressed = true;
    held_ = button;
    // The listener captures the index, not a reference to press, because add() may grow presses_
    // and move its elements.
    listener_ = button->onClick.add([this, i = next_] { presses_[i].clicked = true; });
    engine.input().pointerDown(pointer_, at_);
    down_ = true;
    candidate_ = nullptr;
    visibleSince_ = -1;
}

}  // namespace qf
