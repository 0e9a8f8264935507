#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class BoxCollider;
class MeshCollider;
class MeshRenderer;
}  // namespace qf

// The environment-detail switch of one optional piece of scenery: with detail on
// it is drawn and solid, with detail off neither. Acts only in the gameplay scene.
class IsHighEnd : public qf::Component {
public:
    qf::Ref<qf::MeshRenderer> meshRenderer;
    qf::Ref<qf::MeshCollider> meshCollider;
    qf::Ref<qf::BoxCollider> boxCollider;

    // The parts found on this object, for scenery built without explicit wiring.
    void wireOwnParts();
    void SetQuality(bool on);
};
