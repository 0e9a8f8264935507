#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class CanvasManager;

namespace qf::content {

// The gameplay scene's interface beside the control layer: coins and fuel, the
// pause button and panel (with a "settingsPanel" child panel left for the
// settings), the out-of-fuel panel, the timer box, the mission list, offer panels
// and strip, the marker offer, the speed-capture panels, the result panels, the
// warning line, floating notifications and the loading panel. Every object is
// named after the HUD field it fills; buttons are named after what they do.
// `gameplayRoots` are the control-layer roots hidden with the HUD at the end of
// a level.
CanvasManager& buildGameplayHud(const std::vector<Ref<SceneObject>>& gameplayRoots);

}  // namespace qf::content
