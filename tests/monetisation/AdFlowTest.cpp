/*
 * Runs AdsManager through whole ad sessions against two simulated networks and checks what the
 * player gets: which network serves, when the loading overlay shows, what is paid and what is
 * loaded next. AdFlow sets up one such session and steps the engine frame by frame. A typical test
 * sets rewardIndex, calls a Show method, runs some frames and ends the open ad through the
 * presenter; the outcome then travels back through the network to AdsManager and on to a reward
 * hook. The networks, services and hooks are registered globally, so only one AdFlow may be alive
 * at a time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "platform/AdNetworks.h"
#include "platform/SimulatedPrimaryNetwork.h"
#include "platform/SimulatedSecondaryNetwork.h"
#include "platform/TestAdPresenter.h"
#include "platform/TestAppServices.h"

namespace {

using qf::AdOutcome;

// Builds settings whose ids show where they came from: real units start with p/ and test units
// with t/, which lets a test tell from the load list which set was used. A fill of 1 makes a
// network deliver and 0 makes it come up empty, so tests that pass these values don't depend on
// chance.
qf::AdNetworkSettings testSettings(double primaryFill, double secondaryFill) {
    qf::AdNetworkSettings s;
    s.testDeviceIds = {"SIMULATOR"};
    s.targetingKeyword = "motorbike";
    s.primaryInterstitialId = "p/int";
    s.primaryRewardedId = "p/rew";
    s.primaryBannerId = "p/ban";
    s.primaryTestInterstitialId = "t/int";
    s.primaryTestRewardedId = "t/rew";
    s.primaryTestBannerId = "t/ban";
    s.secondaryGameId = "42";
    s.secondaryTestGameId = "1";
    s.secondaryInterstitialPlacement = "Int";
    s.secondaryRewardedPlacement = "Rew";
    s.primary = {0.1, 0.5, primaryFill, false};
    s.secondary = {0.1, 0.5, secondaryFill, false};
    return s;
}

// One run of the game with both simulated networks and a recording presenter.
class AdFlow {
public:
    // The order of these members matters, since they are destroyed from the bottom up. The
    // networks hold a pointer to the presenter and are installed together with the address of
    // settings, so both must be declared before them and outlive them.
    qf::Engine engine;
    qf::TestAppServices device;
    qf::TestAdPresenter presenter;
    qf::AdNetworkSettings settings;
    std::unique_ptr<qf::SimulatedPrimaryNetwork> primary;
    std::unique_ptr<qf::SimulatedSecondaryNetwork> secondary;
    std::vector<std::string> warnings;
    std::vector<int> paid;  // reward ids, in the order they paid
    AdsManager* ads = nullptr;

    // Installs the services, networks and hooks before AdsManager is created, so that its start-up
    // finds them in place. With onlineAtStart false the device is offline for the first frame
    // only, which separates a missed start from requests made later while online.
    explicit AdFlow(qf::AdNetworkSettings s, bool onlineAtStart = true) : settings(std::move(s)) {
        qf::AppServices::setCurrent(&device);
        // One frequency cap for both networks, as the game has it.
        auto cap = std::make_shared<qf::InterstitialCap>(settings.interstitialFirstAfterSeconds,
                                                         settings.interstitialEverySeconds);
        primary = std::make_unique<qf::SimulatedPrimaryNetwork>(settings, &presenter, cap);
        secondary = std::make_unique<qf::SimulatedSecondaryNetwork>(settings, &presenter, cap);
        qf::AdNetworks::install(primary.get(), secondary.get(), &settings);
        // This is static and would otherwise carry over from an earlier test. Being optional, it
        // can also say that no start has reported yet, which the offline and failed-start tests
        // look for.
        AdsManager::_isInitialized.reset();
        AdsHooks::hudWarning = [this](const std::string& t) { warnings.push_back(t); };
        // Each hook records its reward id instead of paying: 3 for fuel, 4 for the doubled reward
        // and 8 for the fivefold claim. A test can then compare one list for what was paid and in
        // which order.
        AdsHooks::fuelReward = [this] { paid.push_back(3); };
        AdsHooks::doubleReward = [this] { paid.push_back(4); };
        AdsHooks::claim5x = [this] { paid.push_back(8); };
        device.reachable = onlineAtStart;
        engine.store().setInt("Bool", 1);  // the consent question answered
        ads = &qf::createObject("Ads").addComponent<AdsManager>();
        qf::SceneObject& overlay = qf::createObject("Loading ad", &ads->object());
        overlay.setActive(false);
        ads->loadingScreen = overlay;
        // AdsManager has to see the starting reachability in this frame, before the device goes
        // online on the next line.
        frame();
        device.reachable = true;
    }
    // Undoes the global registrations while the members still exist. The hooks capture this and
    // the services point at members, so leaving them set would leave dangling pointers for the
    // next test. Audio is resumed in case a test ended with an ad still open.
    ~AdFlow() {
        AdsHooks::reset();
        qf::AdNetworks::install(nullptr, nullptr, nullptr);
        qf::AppServices::setCurrent(nullptr);
        qf::AudioListener::setPause(false);
    }
    void frame(float dt = 1.0f / 60) { engine.advanceFrame(dt); }
    void run(double seconds) {
        // The small tolerance absorbs rounding in the repeated sum of 1/60, which could end just
        // short of the target and add a frame. run(2) therefore means 120 frames.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) frame();
    }
    bool loadingShown() const { return ads->loadingScreen->activeSelf(); }
    // Ends the open ad and lets the networks report back.
    void finish(AdOutcome o) {
        // ASSERT_TRUE returns from this helper only, so when no ad was open the calling test
        // records the failure and carries on.
        ASSERT_TRUE(presenter.finish(o));
        frame();
        frame();
    }
};

// Holds nothing, because each test builds its own AdFlow with the fill rates and online state it
// needs, and some build several in a row.
class AdFlowTest : public ::testing::Test {};

TEST_F(AdFlowTest, StartUpStartsBothNetworksAndLoadsEveryFormat) {
    AdFlow f(testSettings(1, 1));
    f.run(2);
    EXPECT_EQ(f.primary->startCalls(), 1);
    EXPECT_EQ(f.secondary->initializeCalls(), 1);
    EXPECT_EQ(f.secondary->gameId(), "42");
    EXPECT_EQ(f.primary->testDeviceIds(), std::vector<std::string>{"SIMULATOR"});
    EXPECT_TRUE(f.primary->pauseWhileCovered());
    EXPECT_EQ(AdsManager::_isInitialized, std::optional<bool>(true));
    EXPECT_TRUE(f.ads->interstitial);
    EXPECT_TRUE(f.ads->rewardedAd);
    EXPECT_TRUE(f.ads->isSecondaryAdReady);
    EXPECT_TRUE(f.presenter.bannerVisible);
    // The banner request carries "npa" = -1; the consent answer is not read.
    f.engine.store().setInt("npa", 1);
    ASSERT_FALSE(f.primary->requests().empty());
    bool sawBanner = false;
    // loads() and requests() run in parallel, so index i gives the unit and the request that
    // belong together.
    for (size_t i = 0; i < f.primary->loads().size(); ++i)
        if (f.primary->loads()[i] == "p/ban") {
            // Without this flag the test would pass even if no banner had ever been requested.
            sawBanner = true;
            EXPECT_EQ(f.primary->requests()[i].extras.at("npa"), "-1");
        }
    EXPECT_TRUE(sawBanner);
}

TEST_F(AdFlowTest, TestAdsUseTheTestIdsAndTestMode) {
    auto s = testSettings(1, 1);
    s.testAds = true;
    AdFlow f(s);
    f.run(2);
    EXPECT_EQ(f.secondary->gameId(), "1");
    EXPECT_TRUE(f.secondary->testMode());
    for (const std::string& unit : f.primary->loads()) EXPECT_EQ(unit.substr(0, 2), "t/") << unit;
}

TEST_F(AdFlowTest, OfflineAtStartNeverStartsANetworkButLaterRequestsReachThem) {
    AdFlow f(testSettings(1, 1), /*onlineAtStart=*/false);
    f.run(2);
    f.ads->rewardIndex = 3;
    f.ads->ShowRewardedVideo();
    f.ads->ShowInterstitial();
    f.run(2);
    // Coming back online doesn't make up for the missed start, yet both requests still reached the
    // networks as loads. The rewarded request found no video, which gives the single warning, and
    // the interstitial request gives none.
    EXPECT_EQ(f.primary->startCalls(), 0);
    EXPECT_EQ(f.secondary->initializeCalls(), 0);
    EXPECT_FALSE(AdsManager::_isInitialized.has_value());
    EXPECT_EQ(f.secondary->loads().front(), "Rew");
    EXPECT_EQ(f.primary->loads(), (std::vector<std::string>{"p/rew", "p/int"}));
    EXPECT_EQ(f.warnings, std::vector<std::string>{AdsManager::kNoVideoText});
}

TEST_F(AdFlowTest, OfflineRequestsDoNothingAtAll) {
    AdFlow f(testSettings(1, 1));
    f.run(2);
    // Loads are counted over both networks, so a request that reached either of them would show in
    // the comparison at the end.
    size_t loads = f.primary->loads().size() + f.secondary->loads().size();
    f.device.reachable = false;
    f.ads->rewardIndex = 3;
    f.ads->ShowRewardedVideo();
    f.ads->ShowInterstitial();
    f.ads->ShowBanner();
    f.run(3);
    EXPECT_TRUE(f.presenter.shown.empty());
    EXPECT_FALSE(f.loadingShown());
    // Being offline stays silent, unlike being online with no video, which warns the player.
    EXPECT_TRUE(f.warnings.empty());
    EXPECT_EQ(f.primary->loads().size() + f.secondary->loads().size(), loads);
}

// Each network pays a completed view and nothing for a skipped one; the ad pauses
// the game, and time and audio are back before the reward is applied.
TEST_F(AdFlowTest, RewardedVideosPayOnlyCompletedViewsOnEitherNetwork) {
    struct Case {
        double secondaryFill;
        const char* network;
        AdOutcome outcome;
        bool pays;
    };
    for (Case c : {Case{1, "secondary", AdOutcome::Completed, true}, Case{1, "secondary", AdOutcome::Skipped, false},
                   Case{0, "primary", AdOutcome::Completed, true}, Case{0, "primary", AdOutcome::Skipped, false}}) {
        SCOPED_TRACE(std::string(c.network) + (c.pays ? " completed" : " skipped"));
        // A secondary fill of 0 pushes the request to the primary network, so the same steps cover
        // both.
        AdFlow f(testSettings(1, c.secondaryFill));
        f.run(2);
        // Half speed instead of the usual 1 shows that the earlier scale is put back, not just
        // reset to 1.
        f.engine.time().timeScale = 0.5f;
        std::vector<float> scaleAtPay;
        std::vector<bool> audioPausedAtPay;
        // Replaces the hook set by AdFlow in order to capture time scale and audio at the moment
        // of payment; checking after finish could not tell whether they were restored before or
        // after the reward.
        AdsHooks::doubleReward = [&] {
            f.paid.push_back(4);
            scaleAtPay.push_back(f.engine.time().timeScale);
            audioPausedAtPay.push_back(qf::AudioListener::paused());
        };
        f.ads->rewardIndex = 4;
        f.ads->ShowRewardedVideo();
        f.frame();
        f.frame();
        ASSERT_EQ(f.presenter.shown.size(), 1u);
        EXPECT_EQ(f.presenter.shown[0].request.network, c.network);
        EXPECT_EQ(f.presenter.shown[0].request.format, qf::AdFormat::Rewarded);
        EXPECT_EQ(f.engine.time().timeScale, 0.0f);
        EXPECT_TRUE(qf::AudioListener::paused());
        f.run(1);
        // An open ad pays nothing however long it stays up; the reward waits for the outcome.
        EXPECT_TRUE(f.paid.empty());
        f.finish(c.outcome);
        EXPECT_EQ(f.paid, c.pays ? std::vector<int>{4} : std::vector<int>{});
        EXPECT_EQ(f.engine.time().timeScale, 0.5f);
        EXPECT_FALSE(qf::AudioListener::paused());
        if (c.pays) {
            EXPECT_EQ(scaleAtPay, std::vector<float>{0.5f});
            EXPECT_EQ(audioPausedAtPay, std::vector<bool>{false});
        }
    }
}

TEST_F(AdFlowTest, TwoRequestsBeforeTheViewEndsPayTheIdSetLast) {
    AdFlow f(testSettings(1, 0));
    f.run(2);
    f.ads->rewardIndex = 4;
    f.ads->ShowRewardedVideo();
    f.ads->rewardIndex = 8;
    f.ads->ShowRewardedVideo();  // the only video is already on screen
    f.frame();
    EXPECT_EQ(f.warnings, std::vector<std::string>{AdsManager::kNoVideoText});
    f.finish(AdOutcome::Completed);
    // The reward id is read when the view ends, not when the video was asked for. One completed
    // view therefore pays 8 once, and the 4 of the first request is lost.
    EXPECT_EQ(f.paid, std::vector<int>{8});
}

TEST_F(AdFlowTest, ASecondaryPlacementShowsOnceThenThePrimaryServes) {
    AdFlow f(testSettings(1, 1));
    f.run(2);
    ASSERT_TRUE(f.ads->isRewardedVideoAvailable());
    f.ads->rewardIndex = 3;
    f.ads->ShowRewardedVideo();
    f.frame();
    f.finish(AdOutcome::Completed);
    // The secondary reloads after a completed view; before that arrives, a new
    // request goes to the primary network instead of failing.
    f.ads->ShowRewardedVideo();
    // One frame brings up the primary's video, before the secondary's reload can arrive.
    f.frame();
    f.finish(AdOutcome::Completed);
    ASSERT_EQ(f.presenter.shown.size(), 2u);
    EXPECT_EQ(f.presenter.shown[0].request.network, "secondary");
    EXPECT_EQ(f.presenter.shown[1].request.network, "primary");
    EXPECT_EQ(f.paid, (std::vector<int>{3, 3}));
    EXPECT_TRUE(f.warnings.empty());
}

TEST_F(AdFlowTest, NoFillAnywhereTellsThePlayerAndAsksForANewVideo) {
    AdFlow f(testSettings(0, 0));
    f.run(2);
    EXPECT_FALSE(f.ads->isRewardedVideoAvailable());
    size_t loads = f.primary->loads().size();
    f.ads->rewardIndex = 3;
    f.ads->ShowRewardedVideo();
    EXPECT_EQ(f.warnings, std::vector<std::string>{AdsManager::kNoVideoText});
    // The failed request itself asks the primary for another video, exactly one load, so a later
    // try has a chance. With a fill of 0 that load comes back empty too.
    EXPECT_EQ(f.primary->loads().size(), loads + 1);
    EXPECT_EQ(f.primary->loads().back(), "p/rew");
    f.run(2);
    EXPECT_TRUE(f.presenter.shown.empty());
    EXPECT_TRUE(f.paid.empty());
}

TEST_F(AdFlowTest, APrimaryInterstitialWaitsTwoRealSecondsBehindTheOverlay) {
    AdFlow f(testSettings(1, 1));
    f.run(2);
    ASSERT_TRUE(f.ads->interstitial);
    f.engine.time().timeScale = 0;  // a pause panel: the wait runs on real time
    f.ads->ShowInterstitial();
    EXPECT_TRUE(f.loadingShown());
    // 1.95 s stops just short of the two-second wait, and the further 0.1 s reaches 2.05 s, just
    // past it.
    f.run(1.95);
    EXPECT_TRUE(f.presenter.shown.empty());
    EXPECT_TRUE(f.loadingShown());
    f.run(0.1);
    ASSERT_EQ(f.presenter.shown.size(), 1u);
    EXPECT_EQ(f.presenter.shown[0].request.network, "primary");
    EXPECT_EQ(f.presenter.shown[0].request.format, qf::AdFormat::Interstitial);
    f.finish(AdOutcome::Completed);
    // The scale was 0 before the ad, so it was put back to 0 afterwards and the frames inside
    // finish added no game time. The overlay's 0.2 s begins to count here: still shown at 0.15 s,
    // gone by 0.25 s.
    f.engine.time().timeScale = 1;
    // Hidden 0.2 s of game time after the show call (game time stood still under the ad).
    f.run(0.15);
    EXPECT_TRUE(f.loadingShown());
    f.run(0.1);
    EXPECT_FALSE(f.loadingShown());
}

TEST_F(AdFlowTest, AfterAPrimaryInterstitialTheNextComesFromTheSecondary) {
    AdFlow f(testSettings(1, 1));
    f.run(2);
    f.ads->ShowInterstitial();
    f.run(2.1);
    f.finish(AdOutcome::Completed);
    // Long enough for the overlay of the first ad to hide, so that the later check on it concerns
    // the second request alone.
    f.run(0.3);
    size_t primaryLoads = f.primary->loads().size();
    f.ads->ShowInterstitial();
    // The secondary's ad needs no overlay or two-second wait. The same request also loads a new
    // primary interstitial to replace the one just used.
    EXPECT_FALSE(f.loadingShown());
    EXPECT_EQ(f.primary->loads().size(), primaryLoads + 1);
    EXPECT_EQ(f.primary->loads().back(), "p/int");
    f.run(0.1);
    ASSERT_EQ(f.presenter.shown.size(), 2u);
    EXPECT_EQ(f.presenter.shown[1].request.network, "secondary");
    EXPECT_EQ(f.presenter.shown[1].request.unit, "Int");
}

TEST_F(AdFlowTest, ForcedOutcomesEndEveryAdAtOnce) {
    using Forced = qf::AdNetworkSettings::ForcedOutcome;
    struct Case {
        Forced forced;
        std::vector<int> paid;
        size_t warnings;
    };
    // Two requests are made per case: forced completion pays both, a forced skip pays nothing and
    // stays silent, and forced no-fill warns each time.
    for (Case c : {Case{Forced::Complete, {3, 3}, 0}, Case{Forced::Skip, {}, 0}, Case{Forced::NoFill, {}, 2}}) {
        // A fill of one half would leave the result to chance, so the fixed expectations hold only
        // if the forced outcome overrides it.
        auto s = testSettings(0.5, 0.5);
        s.forcedOutcome = c.forced;
        AdFlow f(s);
        f.run(2);
        f.ads->rewardIndex = 3;
        for (int i = 0; i < 2; ++i) {
            f.ads->ShowRewardedVideo();
            f.run(2);
        }
        // Forced outcomes bypass the presenter, so no ad opens and no call to finish is needed.
        EXPECT_TRUE(f.presenter.shown.empty());
        EXPECT_EQ(f.paid, c.paid);
        EXPECT_EQ(f.warnings.size(), c.warnings);
        EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    }
}

TEST_F(AdFlowTest, AFailedPrimaryStartLeavesTheBannerForLater) {
    auto s = testSettings(1, 1);
    s.primary.startFails = true;
    AdFlow f(s);
    f.run(2);
    // A failed start leaves the value empty instead of setting it to false.
    EXPECT_FALSE(AdsManager::_isInitialized.has_value());
    EXPECT_FALSE(f.ads->bannerView);
    // An explicit request later still brings up the banner, although the start failed and is not
    // repeated here.
    f.ads->ShowBannerAd();
    f.run(1);
    EXPECT_TRUE(f.presenter.bannerVisible);
    f.ads->HideBanner();
    EXPECT_FALSE(f.presenter.bannerVisible);
}

// The frequency cap is read from the ad settings file and refused when out of range.
TEST_F(AdFlowTest, TheInterstitialCapIsReadAndCheckedLikeTheRestOfTheSettings) {
    // Reads the settings file that ships with the game, so changing the cap there means changing
    // the two values of 180 expected below.
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/assets/ads.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json shipped = nlohmann::json::parse(text.str());
    const qf::AdNetworkSettings s = qf::AdNetworkSettings::parse(shipped.dump());
    EXPECT_EQ(s.interstitialFirstAfterSeconds, 180);
    EXPECT_EQ(s.interstitialEverySeconds, 180);

    struct Bad {
        std::function<void(nlohmann::json&)> spoil;
        const char* named;
    } bad[] = {
        {[](nlohmann::json& j) { j["interstitialCap"] = 180; }, "interstitialCap"},
        {[](nlohmann::json& j) { j["interstitialCap"]["firstAfterSeconds"] = -1; }, "interstitialCap.firstAfterSeconds"},
        {[](nlohmann::json& j) { j["interstitialCap"]["everySeconds"] = "often"; }, "interstitialCap.everySeconds"},
        {[](nlohmann::json& j) { j["interstitialCap"]["everySeconds"] = 1e9; }, "interstitialCap.everySeconds"},
    };
    for (const Bad& b : bad) {
        // Each case spoils a fresh copy, so exactly one setting is wrong at a time and the error
        // can only be about that one.
        nlohmann::json j = shipped;
        b.spoil(j);
        try {
            qf::AdNetworkSettings::parse(j.dump());
            // Reports the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted, should name " << b.named;
        } catch (const qf::AdNetworkSettings::Error& e) {
            // rfind with position 0 can match only at the start, so the message has to begin with
            // the path of the bad setting; naming it somewhere later is not enough.
            EXPECT_EQ(std::string(e.what()).rfind(b.named, 0), 0u) << e.what();
        }
    }
}

// Without a cap in the settings nothing holds an interstitial back; with one, a
// request in the first seconds gets no fill and an ad filled before another was
// shown does not show.
TEST_F(AdFlowTest, TheCapHoldsInterstitialsBackOnBothNetworks) {
    auto settings = testSettings(1, 1);
    settings.interstitialFirstAfterSeconds = 30;
    settings.interstitialEverySeconds = 60;
    // The cap starts counting with this session. The fills are 1, so any missing ad below is the
    // cap's doing and not an empty network.
    AdFlow f(settings);
    f.run(3);
    EXPECT_FALSE(f.ads->interstitial) << "no fill in the first 30 s";
    EXPECT_FALSE(f.ads->secondaryPlacementReady("Int"));
    f.ads->ShowInterstitial();
    f.run(3);
    EXPECT_TRUE(f.presenter.shown.empty());
    // Brings the total to about 36 s, past the 30 s opening period. Nothing retries by itself in
    // that time, so the next request finds no ad loaded and only starts the loads.
    f.run(30);
    f.ads->ShowInterstitial();  // asks both networks again: both fill now
    f.run(3);
    EXPECT_TRUE(f.presenter.shown.empty()) << "nothing was loaded when asked";
    ASSERT_TRUE(f.ads->interstitial);
    ASSERT_TRUE(f.ads->secondaryPlacementReady("Int"));
    f.ads->ShowInterstitial();
    // Covers the two-second wait of a primary interstitial with half a second to spare.
    f.run(2.5);
    ASSERT_EQ(f.presenter.shown.size(), 1u);
    EXPECT_EQ(f.presenter.shown[0].request.network, "primary");
    f.finish(AdOutcome::Completed);
    f.run(1);
    // Loading was allowed because no interstitial had been shown by then. The cap has to be
    // checked again when showing, or this ad would appear within seconds of the last one.
    f.ads->ShowInterstitial();  // the secondary's ad, filled before the primary's showed
    f.run(2.5);
    EXPECT_EQ(f.presenter.shown.size(), 1u) << "held back by the cap";
    // Together with the seconds already run since the first ad, this clears the 60 s between
    // interstitials.
    f.run(60);
    f.ads->ShowInterstitial();
    f.run(2.5);
    EXPECT_EQ(f.presenter.shown.size(), 2u) << "the cap has passed";
}

}  // namespace
