#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// The key help over the scene for the player's first ride only: shown when the
// ride starts if the profile has no "KeyHelpSeen" flag yet, which it then sets;
// after `showSeconds` of riding (paused time does not count) it fades out. The
// pause panel carries the same help for every ride.
class FirstRideHelp : public qf::Component {
public:
    static constexpr const char* kSeenKey = "KeyHelpSeen";

    qf::Ref<qf::SceneObject> card;  // hidden until a first ride shows it
    float showSeconds = 20;
    float fadeSeconds = 1;

    void onFirstFrame() override;
    void onFrame() override;

private:
    float shown_ = -1;  // seconds of riding since it was shown; below 0: not shown
};
