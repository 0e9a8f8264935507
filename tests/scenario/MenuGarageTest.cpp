// The bike garage of the menu: browsing the catalogue, the stat bars and price,
// buying, the video-unlock display, and which bike the city then spawns.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "bike/BikeControl.h"
#include "data/BikeCatalog.h"
#include "engine/core/Format.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiImage.h"
#include "platform/AnalyticsSink.h"
#include "tests/scenario/MenuRun.h"
#include "ui/BikeHandler.h"

namespace {

using namespace qf;

const std::string kGarage = "Menu Canvas/Garage Panel";

const content::BikeCatalog& catalog() { return content::BikeCatalog::standard(); }

// The first catalogue bike (after 0) that costs coins and needs videos.
int pricedBike() {
    // Starts at 1 because bike 0 is free. A result of -1 means that no bike has both a price and
    // videos, and must be ruled out before the index is cast to size_t.
    for (size_t i = 1; i < catalog().size(); ++i)
        if (catalog().bike(i).garage.price > 0 && catalog().bike(i).garage.videosCount > 0) return int(i);
    return -1;
}

// Seeds the store for a player who has started before: with IsFirstTime at 1 the menu keeps the
// given coins instead of handing out a first start's. The extra seed runs last, so it can overrule
// both values. Both arguments are captured by value because the seed is called after this function
// has returned.
MenuRun::Seed returning(int coins, std::function<void(KeyValueStore&)> more = {}) {
    return [coins, more](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        s.setInt("TotalScore", coins);
        if (more) more(s);
    };
}

// The assertion sits in a helper, so a failure here leaves the helper but not the test that called
// it; later checks still run and may fail as a consequence.
void toGarage(MenuRun& run) {
    run.pastLoading();
    run.press("Menu Canvas/Main Menu Panel/Play Button");
    ASSERT_TRUE(run.shown(kGarage));
}

TEST(MenuGarage, TheShowroomIsLitAndItsCameraCirclesTheBikeOnShow) {
    MenuRun run;
    toGarage(run);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_FALSE(cam->postProcessing);
    int lights = 0;
    // Counts lights that are switched on, since a disabled one would not light the showroom.
    for (Light* l : Light::all()) lights += l->isActiveAndEnabled() ? 1 : 0;
    EXPECT_GE(lights, 3);
    const Vec3 before = cam->transform().position();
    run.seconds(2);
    const Vec3 after = cam->transform().position();
    EXPECT_GT(glm::length(after - before), 0.3f);
    const Vec3 bike = run.bikes().allBikes[0].bikeObject->transform().position();
    // The distance is taken in the ground plane, from x and z, so a change in camera height does
    // not count. Together with the movement above it this describes a circle: the camera has
    // moved, yet its radius differs by less than 0.05.
    EXPECT_NEAR(glm::length(Vec2(before.x - bike.x, before.z - bike.z)), glm::length(Vec2(after.x - bike.x, after.z - bike.z)),
                0.05f) << "it keeps its distance";
    // Both vectors have length 1, so the dot product is the cosine of the angle between them;
    // above 0.95 means the bike lies within about 18 degrees of the view direction.
    EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(bike - after)), 0.95f) << "and looks at the bike";
}

TEST(MenuGarage, TheCatalogueIsOnDisplayOneBikeAtATimeWithoutRiding) {
    MenuRun run;
    toGarage(run);
    BikeHandler& h = run.bikes();
    ASSERT_EQ(h.allBikes.size(), catalog().size());
    int shown = 0;
    for (const BikeHandler::Bike& b : h.allBikes) {
        ASSERT_TRUE(b.bikeObject);
        shown += b.bikeObject->activeInHierarchy() ? 1 : 0;
        // The true argument takes in inactive objects. Without it the bikes not on show would pass
        // this check unexamined and fail the renderer check below.
        EXPECT_FALSE(b.bikeObject->componentInChildren<BikeControl>(true)) << "a display model does not ride";
        EXPECT_FALSE(b.bikeObject->componentsInChildren<MeshRenderer>(true).empty());
    }
    EXPECT_EQ(shown, 1);
}

TEST(MenuGarage, BrowsingWrapsAroundAndTweensTheStatBarsFromTheCatalogue) {
    MenuRun run;
    toGarage(run);
    BikeHandler& h = run.bikes();
    const int last = int(catalog().size()) - 1;
    // The garage opens on bike 0, so one step back must land on the last index and one step
    // forward from there on 0 again.
    run.press(kGarage + "/Previous Bike");
    EXPECT_EQ(h.bikeIndex, last);
    EXPECT_TRUE(MenuRun::shown(h.allBikes[size_t(last)].bikeObject));
    EXPECT_FALSE(MenuRun::shown(h.allBikes[0].bikeObject));
    run.press(kGarage + "/Next Bike");
    EXPECT_EQ(h.bikeIndex, 0);
    run.press(kGarage + "/Next Bike");
    EXPECT_EQ(h.bikeIndex, 1);
    // The default of -1 tells a missing key from a stored 0, so this proves that the choice was
    // written and still names bike 0 after browsing to bike 1.
    EXPECT_EQ(run.engine.store().getInt("BikeSelect", -1), 0) << "browsing does not choose";

    // Has to be read straight after the press, while the tween is still under way; 0.6 seconds
    // later the bars must have reached the catalogue's values.
    EXPECT_LT(h.BikeEngineValueBar->fillAmount(), catalog().bike(1).garage.engine) << "the bars grow";
    run.seconds(0.6f);
    EXPECT_NEAR(h.BikeEngineValueBar->fillAmount(), catalog().bike(1).garage.engine, 1e-4);
    EXPECT_NEAR(h.BikeBrakeValueBar->fillAmount(), catalog().bike(1).garage.brake, 1e-4);
    EXPECT_NEAR(h.BikeFuelValueBar->fillAmount(), catalog().bike(1).garage.fuel, 1e-4);
    EXPECT_EQ(h.allBikes[1].priceText->text, format::money(catalog().bike(1).garage.price));
    EXPECT_TRUE(h.allBikes[1].priceText->object().activeInHierarchy());
    EXPECT_FALSE(h.allBikes[0].priceText->object().activeInHierarchy());
    EXPECT_EQ(h.allBikes[0].priceText->text, "") << "the free bike has no price";
}

TEST(MenuGarage, StatBarsRunOnRealTimeAndTheSpawnEffectNeedsHighQuality) {
    for (int memory : {2048, 4096}) {  // quality 1, then quality 2
        MenuRun run({}, memory);
        toGarage(run);
        run.press(kGarage + "/Next Bike");
        // With the time scale at 0 game time stands still, so a tween running on scaled time would
        // never reach its target here.
        Time::setTimeScale(0);
        run.seconds(0.6f);
        EXPECT_NEAR(run.bikes().BikeEngineValueBar->fillAmount(), catalog().bike(1).garage.engine, 1e-4);
        // The time scale is global, so it is put back before the spawn effect is checked and
        // before the next menu starts.
        Time::setTimeScale(1);
        run.seconds(0.3f);
        EXPECT_EQ(MenuRun::shown(run.ui().BikeSpawnParticle), memory == 4096);
    }
}

TEST(MenuGarage, BikeZeroIsAlwaysPlayableAndOthersNeedBuying) {
    // Stores bike 0 as not purchased on purpose: the menu must offer Play for it whatever the
    // store says.
    MenuRun run(returning(100, [](KeyValueStore& s) { s.setInt("bikePurchased0", 0); }));
    toGarage(run);
    GarageUI& ui = run.ui();
    EXPECT_TRUE(MenuRun::shown(ui.PlayButton));
    EXPECT_FALSE(MenuRun::shown(ui.purchaseButton));
    EXPECT_FALSE(MenuRun::shown(ui.garageBottomBar));
    run.press(kGarage + "/Next Bike");
    EXPECT_FALSE(MenuRun::shown(ui.PlayButton));
    EXPECT_TRUE(MenuRun::shown(ui.purchaseButton));
}

TEST(MenuGarage, TheVideoDisplayCountsTowardTheCataloguesVideos) {
    const int bike = pricedBike();
    ASSERT_GT(bike, 0);
    const int videos = catalog().bike(size_t(bike)).garage.videosCount;
    // One video is already counted. The sentence names the full number needed while the button
    // shows progress, so a bike that needs 3 videos would read "watch 3 videos to unlock this
    // bike" and "1/3".
    MenuRun run(returning(0, [bike](KeyValueStore& s) { s.setInt(GarageUI::bikeWatchVideoKey(bike), 1); }));
    toGarage(run);
    run.ui().SelectBike(bike);
    EXPECT_TRUE(MenuRun::shown(run.ui().garageBottomBar));
    EXPECT_FALSE(MenuRun::shown(run.ui().WatchAdToUnlockButton));
    EXPECT_EQ(run.ui().watchVideoStatus->text, "watch " + std::to_string(videos) + " videos to unlock this bike");
    EXPECT_EQ(run.ui().watchVideoButtonText->text, "1/" + std::to_string(videos));
    // Ownership is written straight into the store, behind the menu's back. The reward callback
    // must read it again and switch from the video bar to Play, although the video count has not
    // reached its goal.
    run.engine.store().setInt(GarageUI::bikePurchasedKey(bike), 1);
    run.ui().OnCompleteBikeRewardAd();
    EXPECT_FALSE(MenuRun::shown(run.ui().garageBottomBar)) << "an owned bike needs no videos";
    EXPECT_TRUE(MenuRun::shown(run.ui().PlayButton));
}

TEST(MenuGarage, BuyingTakesThePriceOnlyWhenTheCoinsReach) {
    const int bike = pricedBike();
    const int price = catalog().bike(size_t(bike)).garage.price;
    struct Case {
        int coins;
        bool buys;
    };
    // The three cases stand on either side of the limit: one coin short buys nothing and keeps the
    // coins, the exact price leaves 0, and 250 more leaves 250.
    for (const Case c : {Case{price - 1, false}, Case{price, true}, Case{price + 250, true}}) {
        MenuRun run(returning(c.coins));
        toGarage(run);
        run.ui().SelectBike(bike);
        run.frames(1);
        RecordingAnalyticsSink analytics;
        // The sink is set just around the press, so events from opening the garage are not
        // recorded. It has to be taken out again before the end of the pass, when the local
        // recorder it points to is destroyed.
        AnalyticsSink::setCurrent(&analytics);
        run.press(kGarage + "/Purchase Button");
        AnalyticsSink::setCurrent(nullptr);
        // The press is reported whether or not the coins reach.
        const RecordingAnalyticsSink::Event purchase{
            "Click Event", {{"Screen Name", "Garage Panel"}, {"Button Name", "Purchase Bike"}}};
        EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), purchase), 1) << c.coins;
        EXPECT_EQ(GarageUI::isBikeOwned(bike), c.buys) << c.coins;
        EXPECT_EQ(run.coins(), c.buys ? c.coins - price : c.coins);
        EXPECT_EQ(run.shown("Menu Canvas/Warning Panel"), !c.buys);
        if (!c.buys) { EXPECT_EQ(run.text("Menu Canvas/Warning Panel/Label"), "Not Enough Coins."); }
        EXPECT_EQ(MenuRun::shown(run.ui().PlayButton), c.buys);
        EXPECT_EQ(MenuRun::shown(run.ui().purchaseButton), !c.buys);
        EXPECT_EQ(run.text("Menu Canvas/Score/Score Text"), format::money(run.coins()));
        // Zero coins are shown as an empty text, not as "0", just as the free bike's price is.
        if (c.coins == price) { EXPECT_EQ(run.text("Menu Canvas/Score/Score Text"), ""); }
        EXPECT_EQ(MenuRun::shown(run.ui().BikeUpgradeParticle), c.buys) << "quality 2 shows the upgrade";
    }
}

// The price shows above BUY on a bike for sale only, never above RIDE.
TEST(MenuGarage, AnOwnedBikeShowsNoPrice) {
    const int bike = pricedBike();
    const int price = catalog().bike(size_t(bike)).garage.price;
    MenuRun run(returning(price));
    toGarage(run);
    // Looks the bike up through the current BikeHandler at each call. A bike without a price text
    // counts as showing none, and activeInHierarchy also catches a text hidden by one of its
    // parents.
    auto priceShown = [&](int i) {
        const Ref<Text>& t = BikeHandler::instance->allBikes[size_t(i)].priceText;
        return t && t->object().activeInHierarchy();
    };
    run.ui().SelectBike(0);
    run.frames(1);
    EXPECT_FALSE(priceShown(0)) << "bike 0 comes with the game";
    run.ui().SelectBike(bike);
    run.frames(1);
    EXPECT_TRUE(priceShown(bike));
    EXPECT_EQ(BikeHandler::instance->allBikes[size_t(bike)].priceText->text, format::money(price));
    run.press(kGarage + "/Purchase Button");
    ASSERT_TRUE(GarageUI::isBikeOwned(bike));
    EXPECT_FALSE(priceShown(bike)) << "bought: the price goes with BUY";
    // Leaving the bike and coming back makes the menu set up its display anew, which must not
    // bring the price back.
    run.ui().SelectBike(0);
    run.ui().SelectBike(bike);
    run.frames(1);
    EXPECT_FALSE(priceShown(bike));
}

TEST(MenuGarage, APurchaseNeverTakesTheCoinsBelowNothingNorPastTheLargestInt) {
    const int bike = pricedBike();
    struct Case {
        int coins, price, after;
    };
    // A price below 0 (a damaged catalogue entry) is read as free, never as a gift.
    for (const Case c : {Case{INT_MAX, -5, INT_MAX}, Case{0, -1000, 0}, Case{300, 300, 0}}) {
        MenuRun run(returning(c.coins));
        toGarage(run);
        // Changes the price in the running menu, since the catalogue is const. Plain subtraction
        // would go wrong for the negative prices: INT_MAX minus -5 overflows an int, and 0 minus
        // -1000 would pay out 1000 coins. Both must leave the coins as they were, while 300 minus
        // 300 reaches exactly 0.
        BikeHandler::instance->allBikes[size_t(bike)].bikePrice = c.price;
        run.ui().SelectBike(bike);
        run.frames(1);
        run.press(kGarage + "/Purchase Button");
        EXPECT_TRUE(GarageUI::isBikeOwned(bike)) << c.coins << " " << c.price;
        EXPECT_EQ(run.coins(), c.after) << c.coins << " " << c.price;
    }
}

TEST(MenuGarage, TheCityRidesTheShownBikeOnlyWhenItIsOwned) {
    // Browsed to bike 2 without choosing it; bike 3 is the stored choice.
    struct Case {
        bool twoOwned, threeOwned;
        int rides;
    };
    // The order of choice is the bike on show if owned, then the stored one if owned, then bike 0.
    // With 2 and 3 owned the city rides 2, with 3 alone it rides 3, and with neither it rides 0.
    for (const Case c : {Case{true, true, 2}, Case{false, true, 3}, Case{false, false, 0}}) {
        MenuRun run(returning(0, [c](KeyValueStore& s) {
            s.setInt("bikePurchased2", c.twoOwned ? 1 : 0);
            s.setInt("bikePurchased3", c.threeOwned ? 1 : 0);
            s.setInt("BikeSelect", 3);
        }));
        toGarage(run);
        ASSERT_EQ(run.bikes().bikeIndex, 3) << "the menu shows the stored choice";
        run.press(kGarage + "/Previous Bike");
        ASSERT_EQ(run.bikes().bikeIndex, 2);
        // Calls Play() directly because the menu hides the Play button on a bike that is not
        // owned, which is so in two of the cases.
        run.ui().Play();
        ASSERT_TRUE(run.runUntilScene("City 1"));
        run.frames(2);
        ASSERT_TRUE(GameManager::instance && GameManager::instance->currentBikeControl);
        EXPECT_EQ(GameManager::instance->currentBikeControl->object().name, catalog().bike(size_t(c.rides)).name);
    }
}

TEST(MenuGarage, TheNextMenuVisitShowsTheStoredBikeAgain) {
    // Bike 1 is the stored choice without being marked as purchased, and bike 2 is owned. What the
    // menu shows thus follows the stored choice, and what the city rides follows ownership.
    MenuRun run(returning(0, [](KeyValueStore& s) {
        s.setInt("bikePurchased2", 1);
        s.setInt("BikeSelect", 1);
    }));
    run.pastLoading();
    EXPECT_EQ(run.bikes().bikeIndex, 1) << "the main menu shows the stored bike";
    run.ui().NextBike();
    ASSERT_EQ(run.bikes().bikeIndex, 2);
    run.ui().Play();
    ASSERT_TRUE(run.runUntilScene("City 1"));
    run.frames(2);
    EXPECT_EQ(GameManager::instance->currentBikeControl->object().name, catalog().bike(2).name);
    run.engine.loadScene("Garage 1");
    ASSERT_TRUE(run.runUntilScene("Garage 1"));
    run.pastLoading();
    // Riding bike 2 has not replaced the stored choice, so the new visit opens on bike 1.
    EXPECT_EQ(run.bikes().bikeIndex, 1);
    EXPECT_TRUE(run.shown("Menu Canvas/Main Menu Panel"));
}

}  // namespace

#include "monetisation/AdsManager.h"

namespace {

using namespace qf;

// The ad orchestrator lives through scene loads; here it pays as after a completed view.
TEST(MenuGarage, RewardedVideosGoThroughTheAdOrchestratorAndPayIntoTheMenu) {
    const int bike = pricedBike();
    const int videos = catalog().bike(size_t(bike)).garage.videosCount;
    MenuRun run(returning(0));
    SceneObject& adsObject = createObject("AdsManager");
    AdsManager& ads = adsObject.addComponent<AdsManager>();
    ASSERT_EQ(AdsManager::instance.get(), &ads);
    toGarage(run);
    run.ui().SelectBike(bike);
    run.press(kGarage + "/Garage Bottom Bar/Watch Video Button");
    // The button pressed decides what the next GiveReward() pays for: here index 2, a video toward
    // the selected bike, and further down index 1, free coins.
    EXPECT_EQ(ads.rewardIndex, 2);
    // Ownership must come with the last video and not before. For a bike that needs 3, the button
    // reads "1/3" and "2/3", and the third reward unlocks it; the text is not checked then because
    // the bar is hidden.
    for (int i = 0; i < videos; ++i) {
        EXPECT_FALSE(GarageUI::isBikeOwned(bike));
        ads.GiveReward();
        if (i + 1 < videos) { EXPECT_EQ(run.ui().watchVideoButtonText->text, std::to_string(i + 1) + "/" + std::to_string(videos)); }
    }
    EXPECT_TRUE(GarageUI::isBikeOwned(bike));
    EXPECT_FALSE(MenuRun::shown(run.ui().garageBottomBar));
    EXPECT_EQ(run.coins(), 0) << "video unlocks cost nothing";

    // The free coins button belongs to the main menu panel, so the garage has to be left before it
    // can be pressed.
    run.ui().BackToMainMenu();
    run.frames(1);
    run.press("Menu Canvas/Main Menu Panel/Free Coins Button");
    EXPECT_EQ(ads.rewardIndex, 1);
    ads.GiveReward();
    EXPECT_EQ(run.coins(), 1000);
    EXPECT_EQ(run.text("Menu Canvas/Score/Score Text"), "1,000");
    // The instance is static and would outlast this test, so it is cleared to keep later tests in
    // the same process from finding this manager.
    AdsManager::instance = {};
}

}  // namespace
