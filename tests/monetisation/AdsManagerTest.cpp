/*
 * Runs a real AdsManager in an engine whose platform services are a test double, and reads the
 * outcome from the AdsHooks callbacks and the key-value store. Before each test the fixture
 * installs the device and a warning hook, adds the manager and runs one frame. A test then picks a
 * reward through rewardIndex and calls ShowRewardedVideo, which finds no video here, or
 * GiveReward, which pays directly. Hooks and current services are shared by the whole process, so
 * teardown clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "platform/TestAppServices.h"

namespace {

class AdsManagerTest : public ::testing::Test {
protected:
    qf::Engine engine;
    qf::TestAppServices device;
    // Bound from engine, so engine must stay declared above it.
    qf::KeyValueStore& store = engine.store();
    std::vector<std::string> warnings;
    AdsManager* ads = nullptr;

    void SetUp() override {
        qf::AppServices::setCurrent(&device);
        AdsHooks::hudWarning = [this](const std::string& t) { warnings.push_back("hud:" + t); };
        store.setInt("Bool", 1);  // the consent question answered
        ads = &qf::createObject("Ads").addComponent<AdsManager>();
        engine.advanceFrame(1.0f / 60);
    }
    void TearDown() override {
        // The warning hook captures this fixture and must not outlive it.
        AdsHooks::reset();
        qf::AppServices::setCurrent(nullptr);
    }
};

TEST_F(AdsManagerTest, FirstManagerStaysAndOutlivesSceneLoads) {
    ASSERT_EQ(AdsManager::instance.get(), ads);
    qf::SceneObject& second = qf::createObject("Ads again");
    second.addComponent<AdsManager>();
    engine.advanceFrame(1.0f / 60);
    EXPECT_EQ(AdsManager::instance.get(), ads);
    // One frame after the second manager was added, a search still yields the first.
    EXPECT_EQ(engine.findObjectOfType<AdsManager>(), ads);
    EXPECT_EQ(ads->object().scene(), &engine.persistentScene());
}

TEST_F(AdsManagerTest, NoVideoTellsEveryLiveControllerOnline) {
    ads->ShowRewardedVideo();
    EXPECT_EQ(warnings, (std::vector<std::string>{"hud:No Video Ad Available."}));
    warnings.clear();
    device.reachable = false;
    ads->ShowRewardedVideo();
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AdsManagerTest, SpeedCaptureWithoutVideoClosesUnpaidOnlyWhenOnline) {
    std::vector<bool> closes;
    AdsHooks::speedCaptureClose = [&](bool paid) { closes.push_back(paid); };
    // Reward 6 reports through speedCaptureClose: nothing offline, false online without a video,
    // true once GiveReward pays.
    ads->rewardIndex = 6;
    device.reachable = false;
    ads->ShowRewardedVideo();
    EXPECT_TRUE(closes.empty());
    device.reachable = true;
    ads->ShowRewardedVideo();
    EXPECT_EQ(closes, std::vector<bool>{false});
    ads->GiveReward();
    EXPECT_EQ(closes, (std::vector<bool>{false, true}));
}

TEST_F(AdsManagerTest, FreeCoinsPayAThousandAndRefreshTheHudsCoins) {
    store.setInt("TotalScore", 250);
    int refreshed = 0;
    AdsHooks::hudCoinsChanged = [&] { ++refreshed; };
    ads->rewardIndex = 1;
    ads->GiveReward();
    // 250 stored plus the 1000 reward.
    EXPECT_EQ(store.getInt("TotalScore"), 1250);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(AdsManagerTest, BikeUnlockWithoutTheGarageOnlyCounts) {
    ads->rewardIndex = 2;
    for (int i = 0; i < 5; ++i) ads->GiveReward();
    EXPECT_EQ(store.getInt("bikeWatchVideo0"), 5);
    EXPECT_FALSE(store.hasKey("bikePurchased0"));
}

TEST_F(AdsManagerTest, EachRewardIdReachesItsOwnAction) {
    std::vector<int> ran;
    AdsHooks::fuelReward = [&] { ran.push_back(3); };
    AdsHooks::doubleReward = [&] { ran.push_back(4); };
    AdsHooks::dailyRewardChest = [&] { ran.push_back(5); };
    // The sign records the paid flag, so an unpaid close would show up as -6.
    AdsHooks::speedCaptureClose = [&](bool paid) { ran.push_back(paid ? 6 : -6); };
    AdsHooks::wheelSpinWithAd = [&] { ran.push_back(7); };
    AdsHooks::claim5x = [&] { ran.push_back(8); };
    // 0, 9 and -1 must add nothing to ran. Rewards 1 and 2 have tests of their own above.
    for (int id : {0, 3, 4, 5, 6, 7, 8, 9, -1}) {
        ads->rewardIndex = id;
        ads->GiveReward();
    }
    EXPECT_EQ(ran, (std::vector<int>{3, 4, 5, 6, 7, 8}));
}

TEST_F(AdsManagerTest, AFailingRewardStepEndsOnlyItsRow) {
    AdsHooks::hudCoinsChanged = [] { throw std::runtime_error("hud gone"); };
    ads->rewardIndex = 1;
    EXPECT_NO_THROW(ads->GiveReward());
    // The coins are stored before the hook throws, so they stay; the next call then adds another
    // 1000.
    EXPECT_EQ(store.getInt("TotalScore"), 1000) << "the steps before the failing one stand";
    AdsHooks::hudCoinsChanged = nullptr;
    ads->GiveReward();
    EXPECT_EQ(store.getInt("TotalScore"), 2000);
}

}  // namespace
