// The ads as a player meets them: the consent scene in front of the menu, and the
// house ads the simulated networks show, driven through their on-screen controls.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "screens/AdRuntime.h"
#include "data/BikeCatalog.h"
#include "scenes/ConsentScene.h"
#include "screens/HouseAds.h"
#include "scenes/Scenes.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "platform/TestAppServices.h"
#include "services/PolicyGDRP.h"

namespace {

using namespace qf;

class AdScene {
public:
    Engine engine;
    TestAppServices device;
    std::unique_ptr<content::AdRuntime> ads;

    // consentAnswered: the profile of a player who answered the consent question at an earlier start.
    explicit AdScene(AdNetworkSettings settings, bool consentAnswered = true) {
        AppServices::setCurrent(&device);
        if (consentAnswered) engine.store().setInt("Bool", 1);
        bool headless = true;
        content::installModules(engine, headless);
        content::registerScenes(engine);
        if (!engine.hasScene("Garage 1")) engine.registerScene(1, "Garage 1", [](Scene&) { createObject("Menu"); });
        ads = std::make_unique<content::AdRuntime>(settings);
        content::buildPersistentServices();
    }
    ~AdScene() {
        ads.reset();
        AdsHooks::reset();
        PolicyGDRP::Instance.reset();
        AppServices::setCurrent(nullptr);
        AudioListener::setPause(false);
    }
    static AdNetworkSettings settings() {
        AdNetworkSettings s = content::AdRuntime::standardSettings();
        s.primary.fillRate = s.secondary.fillRate = 1;
        // These views are about the house ads, not about how often they may come.
        s.interstitialFirstAfterSeconds = s.interstitialEverySeconds = 0;
        return s;
    }
    // The shipped settings, frequency cap and all, with every request filled.
    static AdNetworkSettings cappedSettings() {
        AdNetworkSettings s = content::AdRuntime::standardSettings();
        s.primary.fillRate = s.secondary.fillRate = 1;
        return s;
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) engine.advanceFrame(1.0f / 60);
    }
    Button* button(const std::string& name) {
        SceneObject* o = engine.find(name);
        return o && o->activeInHierarchy() ? o->component<Button>() : nullptr;
    }
};

TEST(AdScenario, AFreshLaunchGoesFromConsentToTheMenu) {
    AdScene s(AdScene::settings(), false);
    s.engine.loadSceneNow("0");
    s.run(0.5);
    EXPECT_EQ(s.engine.activeScene()->name(), "Consent");
    Button* accept = s.button("Accept");
    ASSERT_TRUE(accept);
    EXPECT_EQ(s.engine.time().timeScale, 0.0f);
    accept->click();
    s.run(0.5);
    EXPECT_EQ(s.engine.activeScene()->name(), "Garage 1");
    EXPECT_EQ(s.engine.store().getInt("npa"), 1);
    // The run-long services came along, one of each.
    EXPECT_EQ(s.engine.findObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_TRUE(PolicyGDRP::Instance);
}

// Every rewarded video is a house ad that pays when watched to the end and closed,
// and nothing when skipped; under it the game stands still and silent.
TEST(AdScenario, AHouseAdVideoPaysOnlyWhenWatchedToTheEnd) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "skipped");
        AdScene s(AdScene::settings());
        s.engine.loadSceneNow("ride-test");
        // Gives the networks time to start and load an ad before one is asked for.
        s.run(3);
        content::HouseAds& house = s.ads->houseAds();
        // A known zero lets the checks below read the score as the reward alone.
        s.engine.store().setInt("TotalScore", 0);
        AdsManager::instance->rewardIndex = 1;
        AdsManager::instance->ShowRewardedVideo();
        s.run(0.1);
        ASSERT_TRUE(house.showing());
        EXPECT_FALSE(house.headline().empty());
        EXPECT_EQ(s.engine.time().timeScale, 0.0f);
        EXPECT_TRUE(AudioListener::paused());
        ASSERT_TRUE(house.skipButton());
        EXPECT_TRUE(house.skipButton()->object().activeInHierarchy());
        EXPECT_FALSE(house.closeButton()->object().activeInHierarchy());
        if (watch) {
            // Game time stands still during the ad, so its countdown has to advance independently
            // of timeScale. The extra tenth of a second carries it past the end.
            s.run(s.ads->settings().videoSeconds + 0.1);
            EXPECT_FALSE(house.skipButton()->object().activeInHierarchy());
            ASSERT_TRUE(house.closeButton()->object().activeInHierarchy());
            // Watching to the end has not paid yet; the reward comes with the close.
            EXPECT_EQ(s.engine.store().getInt("TotalScore"), 0);
            house.closeButton()->click();
        } else {
            s.run(2);
            house.skipButton()->click();
        }
        s.run(0.1);
        EXPECT_FALSE(house.showing());
        EXPECT_EQ(s.engine.store().getInt("TotalScore"), watch ? 1000 : 0);
        // Both ways out have to give the game its time and sound back, not only the one that pays.
        EXPECT_EQ(s.engine.time().timeScale, 1.0f);
        EXPECT_FALSE(AudioListener::paused());
    }
}

// The video's bike is shown as the garage shows it: its own bodywork in its paint,
// its rider seated, and nothing of it that would fall or collide down there.
TEST(AdScenario, AHouseAdVideoShowsTheBikeForSaleInItsOwnBodywork) {
    AdScene s(AdScene::settings());
    s.engine.loadSceneNow("ride-test");
    s.run(3);
    content::HouseAds& house = s.ads->houseAds();
    AdsManager::instance->rewardIndex = 1;
    AdsManager::instance->ShowRewardedVideo();
    s.run(0.1);
    ASSERT_TRUE(house.showing());
    const content::BikeCatalog& cat = content::BikeCatalog::standard();
    // The ad names its bike only through the headline, which is the catalogue name in capitals.
    // Each name is raised to capitals here and compared to find the entry.
    const content::BikeEntry* shown = nullptr;
    for (const content::BikeEntry& b : cat.bikes()) {
        std::string name = b.name;
        // The cast matters because toupper is undefined for negative values, which a plain char
        // can hold.
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (name == house.headline()) shown = &b;
    }
    ASSERT_TRUE(shown) << house.headline();
    SceneObject* stage = s.engine.find("House ad stage");
    ASSERT_TRUE(stage);
    const MeshRenderer* tank = nullptr;
    const MeshRenderer* helmet = nullptr;
    for (MeshRenderer* m : stage->componentsInChildren<MeshRenderer>(true)) {
        if (m->object().name == "Tank") tank = m;
        if (m->object().name == "Head Helmet") helmet = m;
    }
    ASSERT_TRUE(tank);
    // Paint and helmet colour are checked against the entry found by the headline, so the picture
    // and the text have to agree on the same bike.
    EXPECT_EQ(tank->material.color, shown->paint);
    ASSERT_TRUE(helmet);
    EXPECT_EQ(helmet->material.color, shown->livery.rider.helmet);
    EXPECT_TRUE(stage->componentsInChildren<Rigidbody>(true).empty());
    EXPECT_TRUE(stage->componentsInChildren<Collider>(true).empty());
}

TEST(AdScenario, AnInterstitialIsAShortHouseAdWithOnlyAClose) {
    AdScene s(AdScene::settings());
    s.engine.loadSceneNow("ride-test");
    s.run(3);
    content::HouseAds& house = s.ads->houseAds();
    AdsManager::instance->ShowInterstitial();
    s.run(2.2);
    ASSERT_TRUE(house.showing());
    // The skip button belongs to rewarded videos; here the player can only wait for the close.
    EXPECT_FALSE(house.skipButton()->object().activeInHierarchy());
    EXPECT_LT(house.secondsLeft(), s.ads->settings().videoSeconds);
    // The ad is already running, so waiting its full length again is enough to pass its end.
    s.run(s.ads->settings().interstitialSeconds);
    ASSERT_TRUE(house.closeButton()->object().activeInHierarchy());
    house.closeButton()->click();
    s.run(0.5);
    EXPECT_FALSE(house.showing());
    EXPECT_FALSE(AdsManager::instance->loadingScreen->activeSelf());
}

TEST(AdScenario, TheBannerIsAThinStripAtTheTopClearOfEveryControl) {
    AdScene s(AdScene::settings());
    s.engine.loadSceneNow("City 1");
    s.run(3);
    ASSERT_TRUE(s.ads->houseAds().bannerShown());
    Ref<SceneObject> strip = s.ads->houseAds().bannerStrip();
    ASSERT_TRUE(strip);
    Rectangle r = strip->component<UiRect>()->screenRect();
    EXPECT_LE(r.height, 40);
    // The screen is 720 px high with y counted upwards, so the strip's upper edge has to lie
    // within a pixel of the top.
    EXPECT_GE(r.yMax(), 719);
    int buttons = 0;
    for (Button* b : s.engine.findObjectsOfType<Button>()) {
        auto* rect = b->object().component<UiRect>();
        // Close and Skip are the ad's own buttons, not controls of the ride, and a button without
        // a rectangle has no area to compare.
        if (!rect || b->object().name == "Close" || b->object().name == "Skip") continue;
        ++buttons;
        // An overlap of zero area still lets a button touch the strip's edge.
        EXPECT_EQ(Rectangle::intersect(r, rect->screenRect()).area(), 0) << b->object().name;
    }
    // Without this count the loop would also pass in a scene where it found no buttons.
    EXPECT_GT(buttons, 5);
    AdsManager::instance->HideBanner();
    EXPECT_FALSE(s.ads->houseAds().bannerShown());
}

// Nothing is asked of a network, the banner neither, while the consent dialog waits
// for its answer; the ads start once it is answered.
TEST(AdScenario, NoAdIsRequestedBeforeTheConsentQuestionIsAnswered) {
    AdScene s(AdScene::settings(), false);
    s.engine.loadSceneNow("0");
    s.run(4);
    ASSERT_EQ(s.engine.activeScene()->name(), "Consent");
    ASSERT_TRUE(s.button("Accept"));
    EXPECT_EQ(s.ads->primary().startCalls(), 0);
    EXPECT_TRUE(s.ads->primary().loads().empty());
    EXPECT_EQ(s.ads->secondary().initializeCalls(), 0);
    EXPECT_TRUE(s.ads->secondary().loads().empty());
    EXPECT_FALSE(s.ads->houseAds().bannerShown()) << "no banner over the consent dialog";
    AdsManager::instance->ShowInterstitial();
    AdsManager::instance->ShowBanner();
    AdsManager::instance->ShowRewardedVideo();
    s.run(3);
    EXPECT_TRUE(s.ads->primary().loads().empty());
    EXPECT_TRUE(s.ads->secondary().shows().empty());
    EXPECT_FALSE(s.ads->houseAds().showing());

    s.button("Accept")->click();
    s.run(3);
    EXPECT_EQ(s.ads->primary().startCalls(), 1);
    EXPECT_EQ(s.ads->secondary().initializeCalls(), 1);
    EXPECT_FALSE(s.ads->primary().loads().empty());
    EXPECT_TRUE(s.ads->houseAds().bannerShown());
}

// The shipped frequency cap: no interstitial in the first 180 s after launch, then
// one at most every 180 s, whichever network has one loaded and however often the
// game asks (a ride start, Next, Retry and Resume each ask).
TEST(AdScenario, InterstitialsComeAtMostOncePerCapAndNotSoonAfterLaunch) {
    const AdNetworkSettings settings = AdScene::cappedSettings();
    ASSERT_EQ(settings.interstitialFirstAfterSeconds, 180);
    ASSERT_EQ(settings.interstitialEverySeconds, 180);
    AdScene s(settings);
    s.engine.loadSceneNow("ride-test");
    content::HouseAds& house = s.ads->houseAds();
    int seen = 0;
    std::vector<double> when;
    // The game asks every 20 s of play; each ad shown is watched to its close.
    for (int ask = 0; ask < 30; ++ask) {
        s.run(20);
        AdsManager::instance->ShowInterstitial();
        s.run(2.5);
        if (house.showing()) {
            ++seen;
            when.push_back(s.engine.time().realtimeSinceStartup);
            s.run(s.ads->settings().interstitialSeconds + 0.2);
            ASSERT_TRUE(house.closeButton()->object().activeInHierarchy());
            house.closeButton()->click();
            s.run(0.3);
        }
    }
    // 30 asks over about 11 minutes: 2 or 3 ads, never closer than the cap.
    EXPECT_GE(seen, 2);
    EXPECT_LE(seen, 4);
    ASSERT_FALSE(when.empty());
    EXPECT_GE(when.front(), 180);
    for (size_t i = 1; i < when.size(); ++i) EXPECT_GE(when[i] - when[i - 1], 180) << i;
}

// An interstitial asked for at a level's start covers the screen: the level's banner
// waits for it to close, then plays in full.
TEST(AdScenario, ALevelsBannerWaitsForTheInterstitialAtItsStart) {
    AdScene s(AdScene::settings());
    s.engine.loadSceneNow("ride-test");
    s.run(3);  // the networks start and the interstitial loads
    s.engine.store().setInt("CurrentGameMode", 1);
    s.engine.store().setInt("CurrentLevel", 0);
    s.engine.loadSceneNow("City 1");
    content::HouseAds& house = s.ads->houseAds();
    auto bannerShown = [&] {
        SceneObject* b = s.engine.find("LevelBanner");
        return b && b->activeInHierarchy();
    };
    bool covered = false;
    for (int i = 0; i < 60 * 4 && !house.showing(); ++i) {
        s.run(1.0 / 60);
        covered |= AdsManager::instance->interstitialShowing();
        EXPECT_FALSE(bannerShown()) << "under the loading-ad overlay, frame " << i;
    }
    ASSERT_TRUE(covered);
    ASSERT_TRUE(house.showing());
    s.run(s.ads->settings().interstitialSeconds + 0.2);
    EXPECT_FALSE(bannerShown()) << "under the ad";
    house.closeButton()->click();
    s.run(0.5);
    EXPECT_FALSE(AdsManager::instance->interstitialShowing());
    EXPECT_TRUE(bannerShown()) << "the banner after the ad";
    s.run(3);
    EXPECT_TRUE(bannerShown()) << "for its own few seconds";
}

}  // namespace
