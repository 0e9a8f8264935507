// The ad orchestrator paying into the live menu: house-ad videos through the
// simulated networks, the garage's video unlock, and the warning line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MenuRun.h"
#include "screens/AdRuntime.h"
#include "data/BikeCatalog.h"
#include "scenes/ConsentScene.h"
#include "monetisation/AdsManager.h"

namespace {

using namespace qf;

// Picks the first bike priced at two or more videos, so that at least one view comes before the
// unlocking one. The search skips index 0, and -1 means that no bike qualifies.
int videoBike() {
    const content::BikeCatalog& c = content::BikeCatalog::standard();
    for (size_t i = 1; i < c.size(); ++i)
        if (c.bike(i).garage.videosCount >= 2) return int(i);
    return -1;
}

// The menu with the run-long services; `fill` is both networks' fill rate.
struct AdMenu {
    MenuRun run;
    std::unique_ptr<content::AdRuntime> ads;
    // Members are built in declaration order, so the menu's engine and its store exist before
    // makeAds creates the runtime.
    explicit AdMenu(double fill, std::optional<AdNetworkSettings::ForcedOutcome> outcome = {})
        : run([](KeyValueStore& s) {
              s.setInt("IsFirstTime", 1);
              s.setInt("Bool", 1);  // the consent question answered
          }),
          ads(makeAds(fill, outcome)) {
        run.pastLoading();
        run.seconds(3);  // the networks start and load
    }
    // Reverse member destruction would give the same order: the runtime goes while the engine in
    // run is still alive.
    ~AdMenu() { ads.reset(); }
    static std::unique_ptr<content::AdRuntime> makeAds(double fill, std::optional<AdNetworkSettings::ForcedOutcome> o) {
        AdNetworkSettings s = content::AdRuntime::standardSettings();
        // A rate of 0 leaves both networks without a video, while 1 fills every request.
        s.primary.fillRate = s.secondary.fillRate = fill;
        s.forcedOutcome = o;
        auto r = std::make_unique<content::AdRuntime>(s);
        content::buildPersistentServices();
        return r;
    }
};

TEST(AdMenu, NoVideoShowsTheWarningLine) {
    AdMenu m(0);
    m.run.press("Menu Canvas/Main Menu Panel/Free Coins Button");
    EXPECT_EQ(m.run.text("Menu Canvas/Warning Panel/Label"), AdsManager::kNoVideoText);
    EXPECT_TRUE(m.run.shown("Menu Canvas/Warning Panel"));
    EXPECT_EQ(m.run.coins(), 0);
}

TEST(AdMenu, FreeCoinsArePaidAfterAWatchedHouseAdAndShownAtOnce) {
    AdMenu m(1, AdNetworkSettings::ForcedOutcome::Complete);
    m.run.press("Menu Canvas/Main Menu Panel/Free Coins Button");
    m.run.frames(3);
    EXPECT_EQ(m.run.coins(), 1000);
    EXPECT_EQ(m.run.text("Menu Canvas/Score/Score Text"), "1,000");
}

TEST(AdMenu, TheBikeVideoUnlockOwnsTheBikeAtItsCountAndOnlyCountsAfter) {
    const int bike = videoBike();
    ASSERT_GE(bike, 0);
    const int needed = content::BikeCatalog::standard().bike(size_t(bike)).garage.videosCount;
    AdMenu m(1, AdNetworkSettings::ForcedOutcome::Complete);
    m.run.press("Menu Canvas/Main Menu Panel/Play Button");
    m.run.ui().SelectBike(bike);
    const std::string views = "bikeWatchVideo" + std::to_string(bike), owned = "bikePurchased" + std::to_string(bike);
    // Runs one view past the price. With a price of 2 the views count 1, 2, 3 while the owned flag
    // reads 0, 1, 1: the unlock neither comes early nor stops the counting.
    for (int i = 1; i <= needed + 1; ++i) {
        // The index chooses what the video pays for; 2 credits the selected bike's view count. It
        // is set again before each show.
        AdsManager::instance->rewardIndex = 2;
        AdsManager::instance->ShowRewardedVideo();
        m.run.seconds(3);  // the view ends, the networks load the next one
        EXPECT_EQ(m.run.engine.store().getInt(views), i);
        EXPECT_EQ(m.run.engine.store().getInt(owned), i >= needed ? 1 : 0) << "after view " << i;
    }
}

}  // namespace
