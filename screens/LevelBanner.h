#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class GameManager;

namespace qf::content {

// What the ride is in the banner's words: the mode and number ("PARKING  ·  LEVEL 3")
// and the level's name. False unless a parking level or stunt track is built.
bool describeLevel(const GameManager& gm, std::string& modeLine, std::string& name);

// At the start of a parking level or stunt track: its mode, number and name on a
// banner for a few seconds, fading in and out, so the player knows where he is.
// It waits for the gameplay controller to build the level and for an interstitial
// shown at the start to close, then tells the mode by the parent the level was
// built under.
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
