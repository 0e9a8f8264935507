#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace qf::content {

// At the start of a parking level or stunt track: its mode, number and name on a
// banner for a few seconds, fading in and out, so the player knows where he is.
// It waits for the gameplay controller to build the level, then tells the mode by
// the parent the level was built under.
class LevelBanner : public Component {
public:
    Ref<SceneObject> banner;  // hidden until a level is built
    Ref<Text> modeLine, nameLine;
    float showSeconds = 3.5f, fadeSeconds = 0.4f;

    void onFrame() override;

private:
    bool done_ = false;
    float shown_ = -1;
};

}  // namespace qf::content
