#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

// The end target of a parking or stunt level: its bay fades to black when the
// level starts and to green when the bike has parked; confetti and applause
// follow the parked banner.
class LevelEndProp : public qf::Component {
public:
    static inline qf::Ref<LevelEndProp> Instance;

    qf::Ref<qf::MeshRenderer> ParkObject;
    qf::Ref<qf::SceneObject> ArrowObject;
    std::vector<qf::Ref<qf::SceneObject>> ConfetiFx;
    qf::Ref<qf::SceneObject> ClapAudioSource;

    static constexpr float kFade = 1.5f;

    void onWake() override;
    void onFirstFrame() override;
    void onDestroy() override;
    void ParkNow();
    void LevelEndParticle();

private:
    void fadeTo(qf::Color c);
};

// On the parked banner: when it has played (kShowTime of real time after it is
// shown), the confetti, then the HUD's after-park step.
class ParkingAlertEvent : public qf::Component {
public:
    static constexpr float kShowTime = 1.5f;

    void onEnable() override;
    void ParkingEnd();

private:
    qf::Routine played();
};
