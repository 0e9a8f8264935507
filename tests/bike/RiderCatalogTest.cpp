#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bike/BikeAnimation.h"
#include "bike/BikeCameraHooks.h"
#include "bike/BikeControl.h"
#include "bike/Ragdoll.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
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

namespace {

// The helmet's eight corners in the world.
std::vector<Vec3> helmetCorners(const MeshRenderer& helmet) {
    const Bounds b = helmet.mesh->bounds();
    std::vector<Vec3> out;
    for (int c = 0; c < 8; ++c)
        out.push_back(helmet.transform().transformPoint(
            Vec3((c & 1 ? b.max : b.min).x, (c & 2 ? b.max : b.min).y, (c & 4 ? b.max : b.min).z)));
    return out;
}

// The helmet view shows the helmet whole from outside, on every bike, in the riding
// pose at a standstill and fully tucked, at the chase camera's narrowest angle.
TEST(RiderCatalogTest, TheHelmetViewFramesTheWholeHelmetFromOutside) {
    const content::BikeCatalog& catalog = content::BikeCatalog::standard();
    for (size_t i = 0; i < catalog.size(); ++i) {
        SCOPED_TRACE(catalog.bike(i).name);
        Engine engine;
        PhysicsWorld::get();
        engine.addModule(std::make_unique<AnimationSystem>());
        SceneObject& ground = createObject("Ground");
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>(Vec3(200, 1, 200));
        SceneObject& root = engine.instantiate(content::BikeBuilder::bikeTemplate(i));
        root.component<BikeControl>()->activeControl = false;
        for (int f = 0; f < 140; ++f) engine.advanceFrame(0.02f);

        const BikeAnimation& anim = *root.component<BikeAnimation>();
        const MeshRenderer* helmet = nullptr;
        for (MeshRenderer* m : anim.player->componentsInChildren<MeshRenderer>())
            if (m->object().name == "Head Helmet") helmet = m;
        ASSERT_NE(helmet, nullptr);
        SceneObject* view = nullptr;
        for (const Ref<SceneObject>& v : root.component<BikeControl>()->bikeSetting.cameraSwitchView)
            if (v && v->name == "View Helmet") view = v.get();
        ASSERT_NE(view, nullptr);
        Camera& cam = createObject("Camera").addComponent<Camera>();
        cam.transform().setPosition(view->transform().position());
        cam.transform().setRotation(view->transform().rotation());

        HumanoidRig& rig = *anim.player->component<HumanoidRig>();
        Animator& animator = *anim.player->component<Animator>();
        for (float speed : {0.0f, rig.fullCrouchSpeed}) {
            SCOPED_TRACE(speed);
            animator.setFloat("speed", speed);
            rig.applyPose(animator, 100.0f);
            // Outside: farther from the camera than its near plane, in the helmet's own frame too.
            const Bounds b = helmet->mesh->bounds();
            const Vec3 eye = helmet->transform().inverseTransformPoint(cam.transform().position());
            EXPECT_GT(glm::length(glm::max(glm::max(b.min - eye, eye - b.max), Vec3(0.0f))), 0.0f);
            Vec2 lo(1e9f), hi(-1e9f);
            for (const Vec3& p : helmetCorners(*helmet)) {
                const Vec3 s = cam.worldToScreenPoint(p, 1280, 720);
                EXPECT_GT(s.z, cam.nearClip);
                lo = glm::min(lo, Vec2(s));
                hi = glm::max(hi, Vec2(s));
            }
            // Whole in the picture, in the middle across and below the centre.
            EXPECT_GT(lo.x, 0);
            EXPECT_LT(hi.x, 1280);
            EXPECT_GT(lo.y, 0);
            EXPECT_LT(hi.y, 360 + 40);
            EXPECT_NEAR((lo.x + hi.x) / 2, 640, 20);
            // Framed: it fills a fair part of the picture, not a speck in the distance.
            EXPECT_GT(hi.y - lo.y, 720 / 5);
        }
    }
}

}  // namespace
