#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {

class Button;

// Presses named buttons one after another, each once, as a finger would: a
// pointer goes down over the button's centre in one frame and up in the next, so
// whatever covers the button takes the press instead. A button is pressed once
// it is the first of its name in drawing order, active, interactable and drawn
// (not faded out or scaled to nothing), and has stayed so for `settleSeconds` of
// unscaled time.
class UiPressScript : public EngineModule {
public:
    struct Press {
        std::string name;
        bool pressed = false;   // the finger went down and up over it
        bool clicked = false;   // and the button's click fired
        std::string blockedBy;  // what took the press instead, when it was not the button
    };

    explicit UiPressScript(std::vector<std::string> names, float settleSeconds = 0.5f, int pointerId = 0);
    ~UiPressScript() override;

    // Queues one more press after the others (in-process tests add as they go).
    void add(std::string name);
    const std::vector<Press>& presses() const { return presses_; }
    // Every press has been made (clicked or not).
    bool finished() const { return next_ >= presses_.size(); }
    // Names of the presses not yet made.
    std::vector<std::string> pending() const;

    void beginFrame() override;
    void sceneUnloading() override { visibleSince_ = -1; }

private:
    void release();

    std::vector<Press> presses_;
    size_t next_ = 0;
    float settle_;
    int pointer_;
    double visibleSince_ = -1;
    Ref<Button> candidate_;
    // The press in flight: down this frame, up the next.
    bool down_ = false;
    Vec2 at_{0.0f};
    Ref<Button> held_;
    uint64_t listener_ = 0;
};

}  // namespace qf
