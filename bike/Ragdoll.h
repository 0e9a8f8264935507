#pragma once
#include <vector>

#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {

class Animator;
class HumanoidRig;
class Rigidbody;
class SceneObject;

// Rigid bodies, colliders and joints on a humanoid's main bones. While the figure's
// animator runs, the animation owns the pose: live bodies carry no motion of their
// own, and before every IK pass the bones go back to their rest offsets, so hands and
// feet are solved from the animated skeleton and not from where physics last put
// it. With the animator off the bodies fall where physics takes them.
class Ragdoll : public Component, public AnimatorIKReceiver {
public:
    struct Part {
        HumanBone bone;
        Ref<Rigidbody> body;
        Ref<SceneObject> object;
        float radius = 0;  // half its thickness: how thin it is to a fast wall
    };

    // Adds the bodies and joints to the rig's bones (the rig's object carries this
    // component); `layer` goes on every part, `totalMass` is shared out between the parts.
    static Ragdoll& build(HumanoidRig& rig, float totalMass, int layer);

    const std::vector<Part>& parts() const { return parts_; }
    Rigidbody* body(HumanBone bone) const;

    void onPhysicsStep() override;
    void onAnimatorIK(int layer) override;

private:
    struct Rest {
        Ref<SceneObject> bone;
        Vec3 localPosition;
    };
    std::vector<Part> parts_;
    std::vector<Rest> rest_;
    Ref<Animator> animator_;
    bool sweeping_ = false;

    bool animated() const;
};

}  // namespace qf
