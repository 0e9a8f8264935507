// The speed traps of free ride on a real "City 1": the pass, the cinematic, the
// photo and its file, and the reward.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bike/BikeCamera.h"
#include "bike/SpeedCaptureCamera.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/RawImage.h"
#include "gameplay/RandomSpeedTrackers.h"
#include "gameplay/ScreenShotCapture.h"
#include "gameplay/TriggerEnterExit.h"
#include "platform/AppServices.h"
#include "tests/scenario/CitySession.h"
#include "ui/GameplayNotification.h"

namespace {

using namespace qf;
using namespace qf::test;
namespace fs = std::filesystem;

int coins(CitySession& city) { return city.engine.store().getInt("TotalScore", 0); }

// Finds the first trap with this threshold, hidden ones included, since the random draw may have
// left it inactive. The exact float comparison holds because the thresholds are whole numbers.
TriggerEnterExit* trap(CitySession& city, float threshold) {
    for (auto* t : city.engine.findObjectsOfType<TriggerEnterExit>(true))
        if (t->speedToBeCapture == threshold) return t;
    return nullptr;
}

// The collider handed straight to onTriggerEnter, which lets a test trigger a trap without riding
// there and even while the trap is hidden.
Collider& hull(CitySession& city) { return *city.bike().object().findChild("Hull")->component<Collider>(); }

TEST(SpeedTraps, FreeRideShowsSomeOfTheTrapsAndOtherModesNone) {
    for (int mode : {FreeMode, ParkingMode}) {
        CitySession city({mode, 0});
        auto all = city.engine.findObjectsOfType<TriggerEnterExit>(true);
        ASSERT_GE(all.size(), 6u);
        ASSERT_LE(all.size(), 10u);
        int shown = 0;
        for (auto* t : all) {
            // Adds 1 for a trap that is active together with all its parents, and 0 otherwise.
            shown += t->object().activeInHierarchy();
            const float s = t->speedToBeCapture;
            EXPECT_TRUE(s == 100 || s == 120 || s == 140) << s;
        }
        if (mode == FreeMode) EXPECT_GE(shown, 1);
        else EXPECT_EQ(shown, 0);
    }
}

// Runs the draw alone in a bare engine, without a city, and repeats it with a second generator of
// the same seed to know which traps must show.
TEST(SpeedTraps, TenDrawsShowBetweenOneAndAllOfThreeTraps) {
    int allThree = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Engine engine;
        // The seed has to be in place before the frame that makes the draws, or the second
        // generator below would not match.
        engine.random().seed(seed);
        GarageUI::setCurrentGameMode(FreeMode);
        SceneObject& group = createObject("SpeedTraps");
        auto& random = group.addComponent<RandomSpeedTrackers>();
        // The traps start hidden and are all listed before the first frame, so whatever is active
        // after it was picked by a draw.
        for (int i = 0; i < 3; ++i) {
            SceneObject& t = createObject("SpeedTrap", &group);
            t.setActive(false);
            random.speedTrackers.push_back(t);
        }
        engine.advanceFrame(1.0f / 60);
        int shown = 0;
        for (auto& t : random.speedTrackers) shown += t->activeSelf();
        EXPECT_GE(shown, 1) << seed;
        EXPECT_LE(shown, 3) << seed;
        // Exactly ten draws of the engine's generator, each showing the trap it picks.
        Random same(seed);
        bool expected[3] = {false, false, false};
        for (int i = 0; i < 10; ++i) expected[same.range(0, 3)] = true;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(random.speedTrackers[size_t(i)]->activeSelf(), expected[i]) << seed;
        // Both generators must give the same next value; one draw more or less would leave them
        // out of step even if the same traps were showing.
        EXPECT_EQ(engine.random().value(), same.value()) << "not ten draws, seed " << seed;
        allThree += shown == 3;
    }
    // Ten draws miss a given trap with a chance of (2/3)^10, about 1.7%, so all three show in
    // about 95% of the seeds. That is about 19 of 20, far above the 10 asked for.
    EXPECT_GT(allThree, 10) << "ten draws of three traps show all three most of the time";
}

// The threshold itself counts as caught: 119.9 gets the notice and no coins, 120 gets the capture
// and 4000 coins.
TEST(SpeedTraps, BelowTheThresholdIsLowSpeedAtItTheCapturePays) {
    struct Case {
        float speed;
        bool captured;
    } cases[] = {{119.9f, false}, {120, true}};
    for (const Case& c : cases) {
        CitySession city({FreeMode, 0, 1, 0});
        TriggerEnterExit* t = trap(city, 120);
        ASSERT_NE(t, nullptr);
        // The speed is set right before the call, with no frame between in which the bike could
        // change it.
        city.bike().speed = c.speed;
        t->onTriggerEnter(hull(city));
        EXPECT_EQ(city.hud().speedToBeCapture, 120);
        EXPECT_EQ(city.gm().speedCaptureRunning(), c.captured) << c.speed;
        // Looked up before time runs on, because the notice lives only for a while.
        SceneObject* note = city.engine.find("GameplayNotification");
        EXPECT_EQ(note != nullptr, !c.captured) << c.speed;
        if (note) { EXPECT_EQ(note->findChild("Description")->component<Text>()->text, "Low Speed"); }
        // Four seconds outlast the whole capture, so the reward panel is up and the coins are
        // paid.
        city.seconds(4);
        EXPECT_EQ(coins(city), c.captured ? 4000 : 0) << c.speed;
        EXPECT_EQ(CitySession::shown(city.hud().SpeedCapturePanel), c.captured);
        if (c.captured) { EXPECT_EQ(CitySession::text(city.hud().speedText), "120"); }
    }
}

// Follows one capture along its timeline: time stopped and the rig's camera on at 0.3 s, the rig
// moved at 1.1 s, the flash and the photo at 2.1 s, the reward at 3.4 s. The game's time stands
// still throughout, so these steps have to run on real time.
TEST(SpeedTraps, TheCaptureFilmsOnRealTimeTakesAPhotoAndHandsBackTheCamera) {
    CitySession city({FreeMode, 0, 1, 0});
    CanvasManager& hud = city.hud();
    TriggerEnterExit* t = trap(city, 140);
    ASSERT_NE(t, nullptr);
    auto* rig = city.bike().object().component<SpeedCaptureCamera>();
    ASSERT_NE(rig, nullptr) << "every bike carries the rig";
    const fs::path photo = AppServices::current().dataDirectory() / "SpeedCaptures" / "SpeedCapture.jpg";
    // An older photo is removed first, so the file loaded below can only come from this pass.
    fs::remove(photo);

    city.bike().speed = 150;
    t->onTriggerEnter(hull(city));
    t->onTriggerEnter(hull(city));  // the bike's other colliders entering with it
    city.seconds(0.3f);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(AudioListener::paused());
    EXPECT_FALSE(city.gm().bikeCam->object().activeSelf());
    ASSERT_TRUE(rig->SpeedCaptureCam->activeSelf());
    const Vec3 start = rig->SpeedCaptureCam->transform().localPosition();
    city.seconds(0.8f);
    EXPECT_GT(distance(rig->SpeedCaptureCam->transform().localPosition(), start), 1.0f) << "the rig moves while time stands";
    EXPECT_FALSE(CitySession::shown(hud.speedCameraPanel));
    city.seconds(1.0f);
    EXPECT_TRUE(CitySession::shown(hud.speedCameraPanel)) << "the flash when the move has ended";
    ASSERT_TRUE(hud.speedTrackerRawImage->texture);
    const Image& taken = *hud.speedTrackerRawImage->texture;
    auto saved = loadImage(photo.string());
    ASSERT_TRUE(saved) << photo;
    EXPECT_EQ(saved->width, city.engine.screen().width);
    EXPECT_EQ(saved->height, city.engine.screen().height);
    EXPECT_EQ(saved->width, taken.width);
    // No temporary file may be left beside the finished photo.
    EXPECT_FALSE(fs::exists(photo.string() + ".tmp"));

    city.seconds(1.3f);
    EXPECT_FALSE(CitySession::shown(hud.speedCameraPanel));
    EXPECT_TRUE(CitySession::shown(hud.SpeedCapturePanel));
    EXPECT_EQ(CitySession::text(hud.SpeedCaptureRewardText), "6000 Coins");
    EXPECT_EQ(coins(city), 6000) << "paid once for one pass";
    EXPECT_FALSE(rig->SpeedCaptureCam->activeSelf());
    EXPECT_TRUE(city.gm().bikeCam->object().activeSelf());
    EXPECT_EQ(Time::timeScale(), 0) << "until the player answers";
    // Time stays stopped until the offer is answered; declining it sets the clock going and closes
    // the panel.
    city.button("SpeedCaptureNoThanksButton")->click();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(CitySession::shown(hud.SpeedCapturePanel));
}

TEST(SpeedTraps, APhotoThatCannotBeKeptStillPays) {
    CitySession city({FreeMode, 0, 1, 0});
    const fs::path folder = AppServices::current().dataDirectory() / "SpeedCaptures";
    fs::remove_all(folder);
    // The parent has to exist, or the plain file that blocks the folder's name could not be
    // written.
    fs::create_directories(folder.parent_path());
    { std::ofstream(folder.string()) << "not a folder"; }  // the folder cannot be made
    ASSERT_TRUE(fs::is_regular_file(folder));
    TriggerEnterExit* t = trap(city, 100);
    ASSERT_NE(t, nullptr);
    city.bike().speed = 130;
    t->onTriggerEnter(hull(city));
    city.seconds(4);
    EXPECT_TRUE(CitySession::shown(city.hud().SpeedCapturePanel));
    EXPECT_TRUE(city.hud().speedTrackerRawImage->texture) << "the photo is shown all the same";
    EXPECT_EQ(coins(city), 2000);
    EXPECT_TRUE(fs::is_regular_file(folder));
    // Clears the blocking file so that later captures can make their folder; with the error code a
    // failed removal does not throw.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

TEST(SpeedTraps, ABikeRidingThroughATrapIsCaught) {
    CitySession city({FreeMode, 0, 1, 0});
    TriggerEnterExit* t = trap(city, 100);
    ASSERT_NE(t, nullptr);
    // The draw may have hidden this trap, and here the physics has to meet it, so it is switched
    // on by hand.
    t->object().setActive(true);
    // Along the street, 12 m before the trap, at 45 m/s (121.5 in speed units).
    const Vec3 at = t->object().transform().position();
    const Vec3 along = t->object().transform().rotation() * Vec3(1, 0, 0);
    Rigidbody& body = *city.bike().object().component<Rigidbody>();
    city.bike().transform().setPositionAndRotation(at - along * 12.0f + Vec3(0, 0.1f, 0), math::lookRotation(along));
    body.setVelocity(along * 45.0f);
    // At 45 m/s the 12 m take about 0.27 s, so the bike is in the trap well before the half second
    // is over.
    city.seconds(0.5f);
    EXPECT_TRUE(city.gm().speedCaptureRunning());
    city.seconds(4);
    EXPECT_EQ(coins(city), 2000);
}

// Every collider of the bike crosses the trap; the rider is told once a pass.
TEST(SpeedTraps, ASlowPassIsToldLowSpeedOnce) {
    CitySession city({FreeMode, 0, 1, 0});
    TriggerEnterExit* t = trap(city, 100);
    ASSERT_NE(t, nullptr);
    t->object().setActive(true);
    const Vec3 at = t->object().transform().position();
    const Vec3 along = t->object().transform().rotation() * Vec3(1, 0, 0);
    Rigidbody& body = *city.bike().object().component<Rigidbody>();
    // Puts the bike 6 m before the trap at 12 m/s, about 32 in speed units and far below 100. In
    // 1.2 s it covers up to 14.4 m, enough to go right through.
    auto pass = [&] {
        city.bike().transform().setPositionAndRotation(at - along * 6.0f + Vec3(0, 0.1f, 0), math::lookRotation(along));
        body.setVelocity(along * 12.0f);
        city.seconds(1.2f);
    };
    pass();
    EXPECT_FALSE(city.gm().speedCaptureRunning());
    EXPECT_EQ(city.engine.findObjectsOfType<GameplayNotification>(true).size(), 1u) << "one pass, one notice";
    // Waits until the first notice has gone, so that the one counted after the second pass must be
    // new.
    city.seconds(GameplayNotification::kLifetime + 0.5f);
    ASSERT_EQ(city.engine.findObjectsOfType<GameplayNotification>(true).size(), 0u);
    pass();
    EXPECT_EQ(city.engine.findObjectsOfType<GameplayNotification>(true).size(), 1u) << "the next pass is told again";
}

}  // namespace
