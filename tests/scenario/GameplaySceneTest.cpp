// "City 1" booted headless: the start-up per mode, the quality budget, the siren,
// the spawn and the HUD's control layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "models/BikeBuilder.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/TrafficSystem.h"
#include "ui/CanvasManager.h"
#include "platform/TestAppServices.h"
#include "ui/GarageUI.h"

namespace {

using namespace qf;

// Tests fill this with brace lists by position, so the order of the fields matters: `{ParkingMode,
// 0, 2, 1}` sets controls to 1, while `{mode, 0}` leaves quality at 2 and controls at 0. A new
// field belongs at the end, or the existing lists would shift without a compile error.
struct Stored {
    int mode = FreeMode;
    int level = 0;
    int quality = 2;
    int controls = 0;
};

// One load of "City 1" with the given profile; `beforeStart` runs after the build
// and before the first frame (the start-up runs on the first frame).
class CityRun {
public:
    // As a member, the engine exists before the constructor body runs and is destroyed after the
    // destructor body, so the resets in the destructor happen while it is still alive.
    Engine engine;

    // The order of the steps matters: the profile and the options are written before the load, and
    // `beforeStart` runs between the load and the first frame. A hook can therefore find objects
    // of the built scene and overwrite their authored values, and whatever the test sees
    // afterwards was decided by the start-up.
    explicit CityRun(const Stored& s, bool traffic = false, const std::function<void()>& beforeStart = {}) {
        content::installHeadlessModules(engine);
        GarageUI::setCurrentGameMode(s.mode);
        GarageUI::setCurrentLevel(s.level);
        GarageUI::setGameQualityLevel(s.quality);
        engine.store().setInt("Controls", s.controls);
        // The builder is registered as a plain function and gets no options from here, so they
        // have to be set before the load runs it.
        content::setGameplaySceneOptions({traffic});
        engine.registerScene(2, "City 1", content::buildGameplayScene);
        EXPECT_TRUE(engine.loadSceneNow("City 1"));
        if (beforeStart) beforeStart();
        frames(2);  // set-up, then the mode's ride after the first frame ends
    }
    // The scene options, the hooks and the career flag are not part of the engine and would
    // outlive it. Resetting them lets a test build one run after another in a loop without the
    // earlier run changing the later one.
    ~CityRun() {
        content::setGameplaySceneOptions({});
        GameplayHooks::reset();
        GameManager::isCareerMode = false;
    }

    // Each frame advances a fixed 1/60 s, whatever the real time taken, so `frames(60)` is one
    // second of game time and `frames(180)` three.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.advanceFrame(1.0f / 60);
    }
    // Dereferences the scene's manager without a check, so it is usable only once the scene has
    // been loaded, not while building the profile.
    GameManager& gm() { return *GameManager::instance; }
    // Returns a plain pointer out of the manager's reference. Tests assert that it is not null
    // before using it.
    BikeControl* bike() { return gm().currentBikeControl.get(); }
    Camera* camera() { return Camera::main(); }
    // Gives null both when nothing has that path and when the object there has no Button, so one
    // null check in the caller covers both.
    Button* button(const std::string& path) {
        SceneObject* o = engine.find(path);
        return o ? o->component<Button>() : nullptr;
    }
    // An empty reference in the list counts as a mismatch for either value of `active`. An empty
    // list gives true, which is why the stunt props test first asserts that there are entries. The
    // state is the one in the hierarchy, so an object under a switched-off parent counts as off.
    static bool allActive(const std::vector<Ref<SceneObject>>& list, bool active) {
        return std::all_of(list.begin(), list.end(), [&](const Ref<SceneObject>& o) {
            return o && o->activeInHierarchy() == active;
        });
    }
};

// `stored` is the level written to the profile before the load, and `expected` is what both the
// profile and the manager must hold after it.
struct ClampCase {
    int mode, stored, expected;
};

class StoredLevel : public testing::TestWithParam<ClampCase> {};

// The level is read back from two places, the profile and the manager's own number, so a clamp
// that reached only one of them would fail.
TEST_P(StoredLevel, IsClampedToTheModesLastLevelAndWrittenBack) {
    const ClampCase c = GetParam();
    CityRun run({c.mode, c.stored});
    EXPECT_EQ(GarageUI::CurrentLevel(), c.expected);
    EXPECT_EQ(GameManager::currentLevelNum, c.expected);
    // Career starts that mission, accepted; a level runs no mission.
    EXPECT_EQ(run.gm().missionInProgress, c.mode == CareerMode);
    if (c.mode == CareerMode) {
        EXPECT_EQ(run.gm().randomMission, c.expected);
    }
}

// Cases above the limit and at it pin it down. For parking, 25 must become 24 and 24 must stay: a
// limit of 23 would fail the second case and a limit of 25 the first. Career 5 shows that a level
// inside the range is left alone.
INSTANTIATE_TEST_SUITE_P(Modes, StoredLevel,
                         testing::Values(ClampCase{CareerMode, 20, 13}, ClampCase{CareerMode, 5, 5},
                                         ClampCase{ParkingMode, 25, 24}, ClampCase{ParkingMode, 24, 24},
                                         ClampCase{ImpossibleTracksMode, 10, 9}),
                         [](const auto& info) {
                             // GoogleTest needs a distinct name for each case, made of letters,
                             // digits and underscores. The mode alone would not do, since career
                             // and parking have two cases each, so the stored level is added.
                             return "mode" + std::to_string(info.param.mode) + "_stored" + std::to_string(info.param.stored);
                         });

// The mode must be used for this load and then replaced by free ride in the profile. The closed
// mission markers and the hidden stunt props show which mode the scene ran in: at the default
// quality of 2, free ride would have shown the props.
TEST(GameplayScene, StartMissionReloadKeepsItsModeAndStoresFreeRide) {
    for (int mode : {CareerMode, ParkingMode}) {
        // Set before the load, so that the false checked below comes from the start-up and not
        // from the previous run's destructor.
        GameManager::isCareerMode = true;
        CityRun run({mode, 0});
        EXPECT_EQ(GarageUI::CurrentGameMode(), FreeMode) << mode;
        EXPECT_FALSE(GameManager::isCareerMode);
        // Free ride would have opened the mission markers; this scene did not.
        ASSERT_TRUE(run.gm().CareerModeMissions);
        EXPECT_FALSE(run.gm().CareerModeMissions->activeSelf()) << mode;
        EXPECT_TRUE(CityRun::allActive(run.gm().Stunts, false)) << mode;
    }
}

struct QualityCase {
    int quality;
    float farClip;
    bool post;
};

class QualityBudget : public testing::TestWithParam<QualityCase> {};

// Post-processing is authored as on, so the tiers that expect false prove it was switched off. The
// tier that expects true proves only that it ends up on.
TEST_P(QualityBudget, SetsFarClipAndPostProcessing) {
    const QualityCase c = GetParam();
    // Authored values no tier uses, so "unchanged" is told apart from a tier.
    CityRun run({FreeMode, 0, c.quality}, false, [] {
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr);
        cam->farClip = 1234;
        cam->postProcessing = true;
    });
    // The assertion inside the hook leaves only the lambda when it fails, so the camera is checked
    // again here before it is dereferenced.
    ASSERT_NE(run.camera(), nullptr);
    EXPECT_EQ(run.camera()->farClip, c.farClip);
    EXPECT_EQ(run.camera()->postProcessing, c.post);
}

// Quality 7 matches no tier, so both authored values must survive: the far clip stays 1234 and
// post-processing stays on.
INSTANTIATE_TEST_SUITE_P(Tiers, QualityBudget,
                         testing::Values(QualityCase{3, 750, true}, QualityCase{2, 350, false},
                                         QualityCase{1, 250, false}, QualityCase{0, 100, false},
                                         QualityCase{7, 1234, true}),
                         [](const auto& info) { return "quality" + std::to_string(info.param.quality); });

// The free ride cases at quality 1 and 2 sit on both sides of the threshold. Career at quality 3
// shows that the mode keeps the props hidden however high the quality is.
TEST(GameplayScene, StuntPropsFollowModeAndQuality) {
    struct Case {
        int mode, quality;
        bool shown;
    } cases[] = {{FreeMode, 1, false}, {FreeMode, 2, true}, {FreeMode, 3, true}, {CareerMode, 3, false}};
    for (const Case& c : cases) {
        // Authored the other way, so only the start-up can make them right.
        CityRun run({c.mode, 0, c.quality}, false, [&] {
            for (auto& s : GameManager::instance->Stunts) s->setActive(!c.shown);
        });
        ASSERT_FALSE(run.gm().Stunts.empty());
        EXPECT_TRUE(CityRun::allActive(run.gm().Stunts, c.shown)) << c.mode << " " << c.quality;
    }
}

// The traffic system must follow the chase camera's own object, so the test compares addresses and
// not just that some camera is set.
TEST(GameplayScene, FreeRideOpensTrafficAroundTheChaseCamera) {
    CityRun run({FreeMode, 0, 2}, true);
    SceneObject* traffic = run.gm().traffic.get();
    ASSERT_NE(traffic, nullptr);
    EXPECT_TRUE(traffic->activeInHierarchy());
    auto* system = traffic->component<TrafficSystem>();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(run.gm().bikeCam.get(), nullptr);
    EXPECT_EQ(system->activeCamera(), &run.gm().bikeCam->object());
    // Cars are not expected at once: with the two frames of the constructor, four have passed
    // before the system must report itself loaded and hold cars.
    run.frames(2);
    EXPECT_TRUE(system->loaded());
    EXPECT_FALSE(system->cars().empty());
}

// The settings' traffic switch: off, free ride and the career have no traffic cars.
TEST(GameplayScene, TheTrafficSwitchDecidesWhetherTheCityHasTraffic) {
    struct Case {
        // With -1 the hook writes nothing, so that case tests the default, which must behave like
        // a stored 1.
        int stored;  // -1: never switched
        bool traffic;
    } cases[] = {{-1, true}, {1, true}, {0, false}};
    for (const Case c : cases) {
        // The hook runs inside the constructor of `run`, so it reaches the store through the
        // current engine and does not touch `run`.
        CityRun run({FreeMode, 0, 2}, true, [&] {
            if (c.stored >= 0) Engine::current().store().setInt("", c.stored);
        });
        run.frames(3);
        SceneObject* traffic = run.gm().traffic.get();
        ASSERT_NE(traffic, nullptr);
        EXPECT_EQ(traffic->activeInHierarchy(), c.traffic) << c.stored;
        auto* system = traffic->component<TrafficSystem>();
        ASSERT_NE(system, nullptr);
        // The car list is checked as well as the object's active state, since a switched-off
        // object could still hold cars. The component itself must exist in either case.
        EXPECT_EQ(!system->cars().empty(), c.traffic) << c.stored;
    }
}

// A boss chase with the traffic switched off: the mission's own car comes, and no
// traffic comes back when the chase ends.
TEST(GameplayScene, ABossChaseWithTrafficOffHasItsBossCarAndNoTrafficAfter) {
    // The run with traffic on is the control: it shows that cancelling the chase does bring
    // traffic back, so its absence in the other run is due to the switch.
    for (bool on : {true, false}) {
        CityRun run({FreeMode, 0, 2}, true, [&] { Engine::current().store().setInt("", on ? 1 : 0); });
        CanvasManager& hud = *CanvasManager::instance;
        // The mission is selected first and then accepted, and a few frames pass before the boss
        // car is looked for.
        hud.SelectMission(5);
        hud.AcceptMission();
        run.frames(3);
        ASSERT_TRUE(run.gm().bossCar) << on;
        EXPECT_TRUE(run.gm().bossCar->activeInHierarchy()) << "the mission's own car, traffic " << on;
        hud.CancelMission();
        run.frames(3);
        SceneObject* traffic = run.gm().traffic.get();
        ASSERT_NE(traffic, nullptr);
        EXPECT_EQ(traffic->activeInHierarchy(), on);
        // The cars have a container of their own, looked up by name, so it is checked separately
        // from the traffic object. With traffic off, both a missing container and an inactive one
        // pass.
        SceneObject* cars = run.engine.find(TrafficSystem::kContainerName);
        EXPECT_EQ(cars != nullptr && cars->activeInHierarchy(), on) << on;
    }
}

TEST(GameplayScene, EveryStartTurnsTheSirenOnAndItsButtonTogglesIt) {
    for (int mode : {CareerMode, ParkingMode, ImpossibleTracksMode, FreeMode}) {
        CityRun run({mode, 0});
        GameManager& gm = run.gm();
        AudioSource* siren = gm.PoliceSiren.get();
        ASSERT_NE(siren, nullptr);
        ASSERT_EQ(gm.Siren.size(), 2u);
        EXPECT_TRUE(siren->isPlaying()) << mode;
        // Either of the two clips is accepted, so the test does not depend on which one the start
        // chose.
        EXPECT_NE(std::find(gm.Siren.begin(), gm.Siren.end(), siren->clip()), gm.Siren.end()) << mode;
        ASSERT_FALSE(gm.SirenbuttonImage.empty());
        UiImage* face = gm.SirenbuttonImage[0].get();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->sprite.image, gm.sirenbuttonspriteselected.image);

        Button* b = run.button("HUD/Siren");
        ASSERT_NE(b, nullptr);
        // Two clicks cover both directions. The sound and the button's picture are checked after
        // the first, so one cannot change without the other.
        b->onClick.invoke();
        EXPECT_FALSE(siren->isPlaying());
        EXPECT_EQ(face->sprite.image, gm.sirenbuttonspritesimple.image);
        b->onClick.invoke();
        EXPECT_TRUE(siren->isPlaying());
    }
}

// With no sound device nothing is heard, so no clip's samples are made: the siren,
// the engine layers and the rest play (and end) on their lengths alone.
TEST(GameplayScene, AHeadlessRideMakesNoSoundSamples) {
    CityRun run({FreeMode, 0}, true);
    BikeControl* bike = run.bike();
    ASSERT_NE(bike, nullptr);
    run.frames(180);
    AudioSource* siren = run.gm().PoliceSiren.get();
    ASSERT_NE(siren, nullptr);
    // Guards the loop below: if nothing were playing, no samples would be made either and the test
    // would pass without proving anything.
    ASSERT_TRUE(siren->isPlaying());
    for (const std::string& name : ClipLibrary::names())
        EXPECT_FALSE(ClipLibrary::get(name)->samplesMade()) << name;
}

TEST(GameplayScene, StartUpSetsTimeAndFrameRateKeepsTheScreenOnClearsRewardsAndWiresTheCamera) {
    for (int mode : {CareerMode, ParkingMode, ImpossibleTracksMode, FreeMode}) {
        SCOPED_TRACE(mode);
        TestAppServices device;
        // The services are reached through a pointer to this local object. It must be set before
        // the start-up asks to keep the screen on, and withdrawn before the object goes out of
        // scope at the end of the loop body.
        AppServices::setCurrent(&device);
        // Left over from the last scene, and a camera aimed at something else.
        GameManager::levelCompleteReward = 500;
        GameManager::speedCaptureReward = 70;
        SceneObject* decoy = nullptr;
        CityRun run({mode, 0}, false, [&] {
            // A scale of 0.25 and a rate of 60 both differ from the expected 1 and 0, so the
            // start-up has to write them itself.
            Time::setTimeScale(0.25f);
            Time::setTargetFrameRate(60);
            decoy = &createObject("Decoy");
            BikeCamera* cam = Engine::current().findObjectOfType<BikeCamera>();
            ASSERT_NE(cam, nullptr);
            cam->target = cam->vehicleRoot = cam->BikerMan = *decoy;
            // Emptied so that the camera's list can match the bike's only if the start-up copies
            // it over.
            cam->cameraSwitchView.clear();
        });
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(Time::targetFrameRate(), 0) << "the display's rate, as the settings keep it";
        // The last request decides: a start-up that asked to stay awake and then let the screen
        // sleep would fail.
        EXPECT_TRUE(!device.neverSleepRequests.empty() && device.neverSleepRequests.back()) << "the screen stays on";
        EXPECT_EQ(GameManager::levelCompleteReward, 0);
        EXPECT_EQ(GameManager::speedCaptureReward, 0);

        BikeControl* bike = run.bike();
        ASSERT_NE(bike, nullptr);
        BikeCamera* cam = run.gm().bikeCam.get();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->target.get(), &bike->object());
        EXPECT_EQ(cam->vehicleRoot.get(), &bike->object());
        Animator* rider = bike->object().componentInChildren<Animator>();
        ASSERT_NE(rider, nullptr);
        EXPECT_EQ(cam->BikerMan.get(), &rider->object());
        // Without this check, the comparison below would also pass if both lists were empty.
        EXPECT_FALSE(cam->cameraSwitchView.empty());
        EXPECT_EQ(cam->cameraSwitchView, bike->bikeSetting.cameraSwitchView);
        AppServices::setCurrent(nullptr);
    }
}

// Parking and stunt levels move the bike on to their start pose (LevelTemplatesTest).
TEST(GameplayScene, SpawnedBikeStandsOnARoadAtASpawnPoint) {
    for (int mode : {CareerMode, FreeMode}) {
        CityRun run({mode, 0});
        BikeControl* bike = run.bike();
        ASSERT_NE(bike, nullptr);
        ASSERT_NE(run.gm().bikeCam.get(), nullptr);
        EXPECT_EQ(run.gm().bikeCam->bikeScript.get(), bike);
        const Vec3 p = bike->transform().position();
        // Starts far above the limit, so an empty list of spawn points fails the check instead of
        // passing it.
        float nearest = 1e9f;
        for (const auto& s : run.gm().BikeSpawnLocation) {
            const Vec3 d = s->transform().position() - p;
            // Only x and z are compared, so a difference in height between the spawn point and the
            // bike does not count.
            nearest = std::min(nearest, std::hypot(d.x, d.z));
        }
        EXPECT_LT(nearest, 0.5f) << mode;
        // A second of settling: still on the street, not through it.
        run.frames(60);
        const Vec3 q = bike->transform().position();
        // The ray starts 1 above the bike's position and is 5 long, so it finds a road from 1
        // above to 4 below that position. The bike's own layer is masked out, or the ray could hit
        // the bike instead of the street.
        auto hit = PhysicsWorld::get().raycast(q + Vec3(0, 1, 0), Vec3(0, -1, 0), 5,
                                               Layers::kDefaultRaycastLayers & ~Layers::bit(content::BikeBuilder::kBikeLayer));
        ASSERT_TRUE(hit) << mode;
        EXPECT_EQ(hit->collider->object().tag, "street") << mode;
        EXPECT_LT(q.y - hit->point.y, 1.5f) << mode;
    }
}

TEST(GameplayScene, ControlsPickTheHandLayoutAndModePicksTheButtons) {
    struct Case {
        int mode, controls;
        bool handBrake;
    } cases[] = {{FreeMode, 0, false},  {ParkingMode, 1, true}, {CareerMode, 1, false}, {ImpossibleTracksMode, 0, true},
                 {ParkingMode, 7, true}, {FreeMode, -2, false}};  // any value but 1 is the right hand
    for (const Case& c : cases) {
        CityRun run({c.mode, 0, 2, c.controls});
        // Both layouts are searched for by name in every case, so showing both hands or neither
        // fails as well as showing the wrong one.
        SceneObject* right = run.engine.find("rightControls");
        SceneObject* left = run.engine.find("leftControls");
        EXPECT_EQ(right != nullptr, c.controls != 1) << c.mode << " " << c.controls;
        EXPECT_EQ(left != nullptr, c.controls == 1) << c.mode << " " << c.controls;
        const char* shown = c.controls != 1 ? "HUD/rightControls" : "HUD/leftControls";
        // The full path ties the button to the layout that is shown. Hand brake and nitro exclude
        // each other: parking and the impossible tracks have the first, free ride and career the
        // second.
        EXPECT_EQ(run.engine.find(std::string(shown) + "/Hand Brake") != nullptr, c.handBrake) << c.mode;
        EXPECT_EQ(run.engine.find(std::string(shown) + "/Nitro") != nullptr, !c.handBrake) << c.mode;
    }
}

TEST(GameplayScene, OnScreenControlsDriveTheBikeInBothLayouts) {
    for (int controls : {0, 1}) {
        // Parking shows the hand brake, so all six hold buttons are live.
        CityRun run({ParkingMode, 0, 2, controls});
        BikeControl* bike = run.bike();
        ASSERT_NE(bike, nullptr);
        BikeControl& b = *bike;
        const std::string layout = controls == 0 ? "HUD/rightControls/" : "HUD/leftControls/";
        struct Case {
            const char* button;
            // Captures the bike by reference, so every call reads the value at that moment, after
            // the press and again after the release.
            std::function<float()> read;
            float pressed;
        } cases[] = {
            {"Throttle", [&] { return b.accelFwd; }, 1},
            {"Brake Pedal", [&] { return b.accelBack; }, -1},
            {"Steer Left", [&] { return b.steerAmount; }, -1},
            {"Steer Right", [&] { return b.steerAmount; }, 1},
            {"Hand Brake", [&] { return b.brake ? 1.0f : 0.0f; }, 1},
        };
        for (const Case& c : cases) {
            Button* btn = run.button(layout + c.button);
            ASSERT_NE(btn, nullptr) << layout << c.button;
            btn->onPress.invoke();
            EXPECT_EQ(c.read(), c.pressed) << layout << c.button;
            btn->onRelease.invoke();
            // The release must bring the value back to 0. Steer Left and Steer Right share one
            // value, so a leftover -1 would otherwise carry over into the next case.
            EXPECT_EQ(c.read(), 0) << layout << c.button;
        }
        ASSERT_NE(run.button("Camera Switch"), nullptr);
        run.button("Camera Switch")->onClick.invoke();
        EXPECT_EQ(run.gm().bikeCam->Switch, 1);
        const BikeUIClass& ui = run.gm().bikeCam->BikeUI;
        EXPECT_TRUE(ui.speedText && ui.GearText && ui.tachometerNeedle && ui.barShiftGUI);
    }
}

}  // namespace
