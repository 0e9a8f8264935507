#pragma once
#include "engine/core/Component.h"

namespace qf {

// The sound on this object plays whenever the object is switched on, and is
// paused with the rest of the game's audio.
class SetAudioProperty : public Component {
public:
    void onEnable() override;
};

}  // namespace qf
