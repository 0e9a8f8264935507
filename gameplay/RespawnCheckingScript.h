#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
}

// A trap beside a course: the bike that reaches it without having taken its
// checkpoint is put back at the latest reset checkpoint.
class RespawnCheckingScript : public qf::Component {
public:
    qf::Ref<qf::SceneObject> cpOjbect;  // the checkpoint to take before this trap
    qf::Ref<qf::SceneObject> camera;    // the follow camera, tagged "MainCamera"

    void onFirstFrame() override;
    void onTriggerEnter(qf::Collider& other) override;
};
