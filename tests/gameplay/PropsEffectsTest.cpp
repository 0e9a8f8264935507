// The small effects of the levels: the blink of a reset bike, the water plane that
// follows the camera, the marking draw order, the sound on enable and the buzz.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bike/BikeCameraHooks.h"
#include "bike/EffectsManager.h"
#include "bike/MeshHelperScript.h"
#include "bike/MeshSortingOrder.h"
#include "bike/SetAudioProperty.h"
#include "bike/WaterplaneFollow.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "platform/TestAppServices.h"

namespace {

using namespace qf;

constexpr float kDt = 0.01f;

// The test device must be current before a test runs an effect that uses app services, so the
// constructor installs it. The services pointer and the camera hook are global and outlast the
// fixture, so the destructor clears both.
class PropsEffectsTest : public ::testing::Test {
protected:
    Engine engine;
    TestAppServices device;
    PropsEffectsTest() {
        engine.addModule(std::make_unique<PhysicsWorld>());
        engine.addModule(AudioSystem::create(true));
        AppServices::setCurrent(&device);
    }
    ~PropsEffectsTest() override {
        // The destructor body runs before the members are destroyed, so the global pointer is
        // cleared while the device still exists.
        AppServices::setCurrent(nullptr);
        BikeCameraHooks::blink = nullptr;
    }
    void run(float seconds) {
        // Rounding matters: a quotient such as 0.15f / 0.01f may land just under a whole number,
        // and plain truncation would then lose a frame.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) engine.advanceFrame(kDt);
    }
};

class BlinkTest : public PropsEffectsTest {
protected:
    MeshHelperScript* helper = nullptr;
    std::vector<MeshRenderer*> renderers;
    SceneObject* bike = nullptr;

    BlinkTest() {
        bike = &createObject("Bike");
        SceneObject& look = createObject("Helper", bike);
        helper = &look.addComponent<MeshHelperScript>();
        for (int i = 0; i < 4; ++i) {
            MeshRenderer& r = createObject("Part", bike).addComponent<MeshRenderer>();
            renderers.push_back(&r);
            (i < 2 ? helper->bikeMeshes : helper->playerMeshes).push_back(r);
        }
        // One frame passes before the test body, so the helper has been through a frame before a
        // blink is asked for.
        engine.advanceFrame(kDt);
    }
    // 1 all on, 0 all off, -1 mixed.
    int state() const {
        int on = 0;
        // Each enabled renderer adds one, so 4 means all on; a value between 1 and 3 shows that
        // the two lists went out of step.
        for (auto* r : renderers) on += r->enabled();
        return on == 4 ? 1 : on == 0 ? 0 : -1;
    }
};

TEST_F(BlinkTest, OneBlinkGoesOffOnOffOnInStepsOfFifteenHundredths) {
    helper->Blink();
    std::vector<int> seen{state()};
    // The switches come at 0.15, 0.30 and 0.45 s. Sampling at 0, 0.10, 0.25, 0.40 and 0.55 s stays
    // clear of those moments and gives off, off, on, off, on.
    for (float t : {0.1f, 0.15f, 0.15f, 0.15f}) {
        run(t);
        seen.push_back(state());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 0, 1}));
}

TEST_F(BlinkTest, TwoInterleavedBlinksEndWithEveryRendererOn) {
    helper->Blink();
    run(0.2f);
    // The second blink begins while the first is in its on phase. The first still has switches due
    // at 0.30 and 0.45 s, the second at 0.35, 0.50 and 0.65 s. The last of these switches on, and
    // the 50 frames below run to 0.70 s, just past it.
    helper->Blink();
    EXPECT_EQ(state(), 0);
    bool sawOn = false;
    for (int i = 0; i < 50; ++i) {
        engine.advanceFrame(kDt);
        sawOn |= state() == 1;
    }
    EXPECT_TRUE(sawOn);
    EXPECT_EQ(state(), 1);
}

TEST_F(BlinkTest, OnAndOffSwitchBothListsAndTheCameraHookBlinksTheBike) {
    helper->SetMeshOff();
    EXPECT_EQ(state(), 0);
    helper->SetMeshOn();
    EXPECT_EQ(state(), 1);
    ASSERT_TRUE(BikeCameraHooks::blink);
    // The hook receives the bike object, not the helper, which sits on a child of it.
    BikeCameraHooks::blink(*bike);
    EXPECT_EQ(state(), 0);
    run(0.5f);
    EXPECT_EQ(state(), 1);
}

TEST_F(PropsEffectsTest, WaterPlaneJumpsUnderTheCameraOnlyPastItsSnapDistanceAtItsCheck) {
    SceneObject& cam = createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<Camera>();
    SceneObject& water = createObject("Water");
    water.transform().setPosition(Vec3(0, -0.7f, 0));
    auto& follow = water.addComponent<WaterplaneFollow>();

    // At 900 the camera is inside the 1000 m limit, so none of the three checks moves the water.
    cam.transform().setPosition(Vec3(900, 30, 0));
    run(4.5f);  // checks at 0, 2 and 4 s
    EXPECT_EQ(water.transform().position(), Vec3(0, -0.7f, 0));

    // Just after the 4 s check the camera goes past 1000 m: nothing until the 6 s check.
    cam.transform().setPosition(Vec3(600, 50, 801));  // 1001 m away horizontally
    // This reaches 5.9 s, just short of the next check; the 0.2 s run below carries the time past
    // 6 s.
    run(1.4f);
    EXPECT_EQ(water.transform().position(), Vec3(0, -0.7f, 0));
    run(0.2f);
    // The plane takes the camera's x and z but keeps its own height of -0.7.
    EXPECT_EQ(water.transform().position(), Vec3(600, -0.7f, 801));

    // Reset acts at once, without waiting for a frame or a check.
    follow.Reset();
    EXPECT_EQ(water.transform().position(), Vec3(0, -0.7f, 0));
}

TEST_F(PropsEffectsTest, MarkingDrawsOnTopOnlyWhileTheBikeIsOnIt) {
    SceneObject& marking = createObject("Marking");
    auto& look = marking.addComponent<MeshRenderer>();
    marking.addComponent<BoxCollider>(Vec3(4, 1, 4)).setTrigger(true);
    marking.addComponent<MeshSortingOrder>();
    auto body = [](const char* tag, Vec3 at) -> Rigidbody& {
        SceneObject& o = createObject(tag);
        o.tag = tag;
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>(Vec3(0.5f));
        Rigidbody& b = o.addComponent<Rigidbody>();
        b.setUseGravity(false);
        return b;
    };
    Rigidbody& car = body("Car", Vec3(0, 0, 0));
    run(0.1f);
    EXPECT_EQ(look.sortingOrder, 0);
    // The car is moved off before the bike is placed at the same spot, so the bodies do not
    // collide and the new order is due to the bike alone.
    car.transform().setPosition(Vec3(30, 0, 0));
    Rigidbody& bike = body("Bike", Vec3(0, 0, 0));
    run(0.1f);
    EXPECT_EQ(look.sortingOrder, 1);
    bike.transform().setPosition(Vec3(-30, 0, 0));
    run(0.1f);
    // The order falls back to 0 once the bike has left.
    EXPECT_EQ(look.sortingOrder, 0);
}

TEST_F(PropsEffectsTest, SoundPlaysEachTimeItsObjectIsSwitchedOnEvenWhileTheAudioIsPaused) {
    SceneObject& o = createObject("Applause");
    AudioSource& a = o.addComponent<AudioSource>();
    a.setPlayOnWake(false);
    a.setClip(ClipLibrary::get("winFanfare2"));
    AudioSource& other = createObject("Music").addComponent<AudioSource>();
    other.setClip(ClipLibrary::get("winFanfare2"));
    other.play();
    // The component is added while its object is off, so its first enable is the setActive(true)
    // below. Play on wake is also off, which leaves the component as the one thing that can start
    // the sound.
    o.setActive(false);
    o.addComponent<SetAudioProperty>();
    EXPECT_FALSE(a.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(a.ignoreListenerPause());
    // Stopped by hand, so that playing again later has to come from the second enable.
    a.stop();
    o.setActive(false);
    // The game pauses its audio (a result panel); the sound still plays when shown.
    AudioListener::setPause(true);
    o.setActive(true);
    run(0.05f);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(other.isPlaying()) << "the pause holds the other sounds";
    // The pause is set through a static call, so it is lifted here to keep it from reaching later
    // tests.
    AudioListener::setPause(false);
}

TEST_F(PropsEffectsTest, VibrationComesAfterItsDelay) {
    auto& fx = createObject("Effects").addComponent<EffectsManager>();
    engine.advanceFrame(kDt);
    fx.Vibrate();
    // No buzz at 0.08 s and one by 0.12 s places the default delay between the two.
    run(0.08f);
    EXPECT_EQ(device.vibrateCalls, 0);
    run(0.04f);
    EXPECT_EQ(device.vibrateCalls, 1);
    fx.VibrationWithDelay(5000, 0.5f);
    // The requested delay is 0.5 s, so 0.45 s is still too early and 0.55 s is late enough. Just
    // the number of calls is checked, not the first argument.
    run(0.45f);
    EXPECT_EQ(device.vibrateCalls, 1);
    run(0.1f);
    EXPECT_EQ(device.vibrateCalls, 2);
}

}  // namespace
