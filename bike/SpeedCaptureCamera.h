#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

class Camera;

// On the bike: the cinematic camera rig of a speed capture. The rig's move ends
// with OnSpeedCaptureCamAnimationComplete.
class SpeedCaptureCamera : public Component {
public:
    Ref<SceneObject> SpeedCaptureCam;

    void OnSpeedCaptureCamAnimationComplete();
    // `like`: the camera whose sky and reach the rig takes (the follow camera).
    void TurnOnSpeedCaptureCam(const Camera* like = nullptr);
    void TurnOffSpeedCaptureCam();
};

// The rig's move: a short arc round the bike, looking at it, advanced on real
// time since the game stands still meanwhile; at its end the rig's end-of-clip
// events run once.
class SpeedCaptureCamMove : public Component {
public:
    float duration = 1.6f;
    float radius = 3.6f;
    float heightAbove = 1.1f;
    float fromYaw = -50, toYaw = 50;  // degrees round the bike, 0 straight ahead of it

    float progress() const { return t_; }

    void onEnable() override;
    void onFrame() override;

private:
    void place();
    float t_ = 0;
    bool ended_ = false;
};

}  // namespace qf
