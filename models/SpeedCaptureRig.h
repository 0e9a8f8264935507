#pragma once
#include "engine/core/SceneObject.h"

namespace qf::content {

// The speed-capture camera rig every bike carries, hidden until a speed trap's
// pass: a camera that arcs round the bike, lends itself to the HUD for the photo
// and keeps the photo as a file.
void addSpeedCaptureRig(SceneObject& bike);

}  // namespace qf::content
