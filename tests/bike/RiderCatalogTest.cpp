#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bike/BikeAnimation.h"
#include "bike/BikeCameraHooks.h"
#include "bike/BikeControl.h"
#include "bike/Ragdoll.h"
#include "content/BikeBuilder.h"
#include "content/BikeCatalog.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

using namespace qf;

namespace {

// Every bike of the catalogue seats its rider with hands on the grips and feet on
// the pegs once the start-up reseat has run.
TEST(RiderCatalogTest, EveryBikeSeatsItsRiderOnGripsAndPegs) {
    const content::BikeCatalog& catalog = content::BikeCatalog::standard();
    ASSERT_GT(catalog.size(), 0u);
    for (size_t i = 0; i < catalog.size(); ++i) {
        SCOPED_TRACE(catalog.bike(i).name);
        Engine engine;
        PhysicsWorld::get();
        engine.addModule(std::make_unique<AnimationSystem>());
        SceneObject& ground = createObject("Ground");
        ground.tag = "street";
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>(Vec3(200, 1, 200));
        SceneObject& root = engine.instantiate(content::BikeBuilder::bikeTemplate(i));
        BikeAnimation* anim = root.component<BikeAnimation>();
        ASSERT_NE(anim, nullptr);
        BikeControl* bike = root.component<BikeControl>();
        bike->activeControl = false;
        for (int f = 0; f < 140; ++f) engine.advanceFrame(0.02f);

        SceneObject& player = *anim->player;
        ASSERT_EQ(player.parent(), bike->bikeSetting.MainBody.get());
        EXPECT_FALSE(bike->crash);
        HumanoidRig* rig = player.component<HumanoidRig>();
        ASSERT_NE(rig, nullptr);
        struct Limb {
            AvatarIKGoal goal;
            SceneObject* target;
        };
        // Standing still the left foot is left to the animation.
        const Limb limbs[] = {{AvatarIKGoal::RightHand, anim->IKPoints.rightHand.get()},
                              {AvatarIKGoal::LeftHand, anim->IKPoints.leftHand.get()},
                              {AvatarIKGoal::RightFoot, anim->IKPoints.rightFoot.get()}};
        for (const Limb& l : limbs) {
            ASSERT_NE(l.target, nullptr);
            Transform* end = rig->bone(HumanoidRig::limbOf(l.goal).end);
            EXPECT_LT(glm::distance(end->position(), l.target->transform().position()), 0.01f) << int(l.goal);
        }
    }
}

}  // namespace

namespace {

// The chase camera's checkpoint reset blinks the bike: every renderer of the bike
// and of its rider goes off, on, off and on again, 0.15 s apart.
TEST(RiderCatalogTest, ResetBlinkSwitchesEveryRendererOfBikeAndRiderTwice) {
    Engine engine;
    SceneObject& root = engine.instantiate(content::BikeBuilder::bikeTemplate(0));
    engine.advanceFrame(0.02f);
    const auto renderers = root.componentsInChildren<MeshRenderer>(true);
    const SceneObject& player = *root.component<BikeAnimation>()->player;
    ASSERT_TRUE(std::any_of(renderers.begin(), renderers.end(),
                            [&](MeshRenderer* m) { return m->transform().isChildOf(player.transform()); }));
    auto lit = [&] {
        return std::count_if(renderers.begin(), renderers.end(), [](MeshRenderer* m) { return m->enabled(); });
    };
    ASSERT_EQ(lit(), long(renderers.size()));
    ASSERT_TRUE(BikeCameraHooks::blink);
    BikeCameraHooks::blink(root);
    std::vector<long> seen;
    for (int f = 0; f < 40; ++f) {
        engine.advanceFrame(0.02f);
        if (seen.empty() || seen.back() != lit()) seen.push_back(lit());
    }
    const long all = long(renderers.size());
    EXPECT_EQ(seen, (std::vector<long>{0, all, 0, all}));
}

}  // namespace
