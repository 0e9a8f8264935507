#pragma once
#include "engine/core/Component.h"

namespace qf {

// The sound on this object plays whenever the object is switched on, and goes on
// playing while the rest of the game's audio is paused.
class SetAudioProperty : public Component {
public:
    void onEnable() override;
};

}  // namespace qf
