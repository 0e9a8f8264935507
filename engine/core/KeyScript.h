#pragma once
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Input.h"

namespace qf {

// Presses keys one after another through the engine's input, as a keyboard
// would: down in one frame, up when its hold is over (the next frame for a tap).
// A key with a time waits until that much unscaled time has passed since the
// start; one without waits until the scene, and the key before it, have been
// there for `settleSeconds` of unscaled time.
class KeyScript : public EngineModule {
public:
    struct Press {
        Key key = Key::None;
        std::string name;   // as given, for messages
        double at = -1;     // unscaled seconds from the start; < 0: settled
        double hold = 0;    // seconds held; 0 taps
        bool done = false;  // pressed and let go
    };

    explicit KeyScript(std::vector<Press> presses, float settleSeconds = 0.5f);

    const std::vector<Press>& presses() const { return presses_; }
    bool finished() const { return next_ >= presses_.size(); }

    void beginFrame() override;
    void sceneUnloading() override { sceneSince_ = -1; }

private:
    std::vector<Press> presses_;
    size_t next_ = 0;
    float settle_;
    double sceneSince_ = -1;
    double lastDone_ = 0;
    double releaseAt_ = -1;  // >= 0 while the current key is held
};

}  // namespace qf
