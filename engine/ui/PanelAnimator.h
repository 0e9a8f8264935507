#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace qf {

class CanvasGroup;

// Plays short panel animations by state name on its object, in real time so
// they also run while the game is paused. Built in:
//  "Fade Panel"    the panel fades from opaque to clear over fadeDuration,
//                  the curtain that hides a panel switch;
//  "Warning Image" the panel pops in: it grows from popScale to full size and
//                  from clear to opaque over popDuration, then holds.
// Other states can be added with addState. Alpha goes to the object's
// CanvasGroup (one is added when missing), scale to its local scale.
class PanelAnimator : public Component {
public:
    // progress runs from 0 to 1 over the state's duration.
    using Curve = std::function<void(PanelAnimator&, float progress)>;

    float fadeDuration = 1.0f;
    float popDuration = 0.25f;
    float popScale = 0.6f;

    PanelAnimator();

    void addState(const std::string& name, float duration, Curve curve);
    bool hasState(const std::string& name) const { return states_.count(name) > 0; }
    // Starts the state from its beginning; false (and nothing changes) for an unknown name.
    bool play(const std::string& name);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    bool playing() const { return !current_.empty() && time_ < duration_; }

    void setAlpha(float a);
    void setScale(float s);

    void onFrame() override;

private:
    struct State {
        std::function<float(const PanelAnimator&)> duration;  // read when the state starts
        Curve curve;
    };
    CanvasGroup& group();
    std::map<std::string, State> states_;
    std::string current_;
    float time_ = 0;
    float duration_ = 0;
};

}  // namespace qf
