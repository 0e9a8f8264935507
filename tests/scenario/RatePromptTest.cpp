// The menu's rate prompt over several launches, and what its stars and buttons do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuRun.h"

namespace {

// Starts the menu on seeded profiles and checks when the rate prompt shows and what an answer to
// it leaves behind. Profile holds the counters between runs: launch() seeds a new MenuRun from it,
// lets a callback answer the prompt, and reads the counters back before that run ends. The later
// tests skip launch() and seed a profile that is already at the point they need, so its values go
// in unchanged.
constexpr const char* kPanel = "Menu Canvas/Rate Us Panel";
constexpr const char* kStars = "Menu Canvas/Rate Us Panel/Box/Stars/Star ";
const std::string kPage = "https://store.velmora.example/app/quillfarrow?id=com.Velmora.Quillfarrow";

// The profile a launch leaves behind, carried into the next one.
struct Profile {
    int is2ndTime = 0, count = 0, noCount = 0, rated = 0;
    void seed(qf::KeyValueStore& s) const {
        s.setInt("IsFirstTime", 1);
        s.setInt("Is2ndTime", is2ndTime);
        s.setInt("RateUsCount", count);
        s.setInt("RateUsNoCount", noCount);
        s.setInt("isAlreadyRateUs", rated);
    }
    // is2ndTime is not read back, because launch() steps it itself.
    void keep(qf::KeyValueStore& s) {
        count = s.getInt("RateUsCount");
        noCount = s.getInt("RateUsNoCount");
        rated = s.getInt("isAlreadyRateUs");
    }
};

// One launch with one menu start: true when the prompt showed. `answer` runs on it.
bool launch(Profile& p, const std::function<void(MenuRun&)>& answer = {}) {
    ++p.is2ndTime;  // the consent scene counts every launch
    MenuRun run([&](qf::KeyValueStore& s) { p.seed(s); });
    run.pastLoading();
    bool asked = run.shown(kPanel);
    // The default answer is an empty std::function, and calling that would throw, so it is tested
    // first.
    if (asked && answer) answer(run);
    // Reads the store after the answer, so that a press on No is carried into the next launch.
    p.keep(run.engine.store());
    return asked;
}

TEST(RatePrompt, FromTheSecondLaunchEveryThirdMenuStartAsksUntilThreeNos) {
    Profile p;
    std::vector<bool> asked;
    for (int i = 0; i < 14; ++i) {
        asked.push_back(launch(p, [](MenuRun& run) { run.press("Menu Canvas/Rate Us Panel/Box/Rate Us No Button"); }));
        if (i == 1) { EXPECT_EQ(p.count, 1) << "the second launch's menu start counts"; }
    }
    // Launches 1..14: asked on 4, 7 and 10; the third no ends it.
    const std::vector<bool> expected = {false, false, false, true,  false, false, true,
                                        false, false, true,  false, false, false, false};
    // Launch 13 would be next in the rhythm of three, so the list runs past it to show that the
    // prompts have ended.
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(p.noCount, 3);
}

TEST(RatePrompt, FiveStarsThankThenOpenTheStorePageOnceAndEndThePrompts) {
    // These are the counters with which launch 4 of the test above begins, so the prompt is due at
    // this menu start.
    Profile p{3, 2, 0, 0};
    MenuRun run([&](qf::KeyValueStore& s) { p.seed(s); });
    run.pastLoading();
    ASSERT_TRUE(run.shown(kPanel));
    run.press(std::string(kStars) + "5");
    run.press(std::string(kStars) + "5");  // twice within the wait
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(run.shown(std::string(kStars) + std::to_string(i) + "/Lit")) << i;
    // The checks fall at about 0.9, 1.1 and 2.2 seconds after the presses: still no thanks, then
    // thanks without a page, then one page and the panel gone.
    run.seconds(0.9f);
    EXPECT_FALSE(run.shown("Menu Canvas/Rate Us Panel/Box/Thanks Text"));
    run.seconds(0.2f);
    EXPECT_TRUE(run.shown("Menu Canvas/Rate Us Panel/Box/Thanks Text"));
    EXPECT_FALSE(run.shown("Menu Canvas/Rate Us Panel/Box/Stars"));
    EXPECT_TRUE(run.device.openedUrls.empty());
    run.seconds(1.1f);
    EXPECT_EQ(run.device.openedUrls, std::vector<std::string>{kPage});
    EXPECT_FALSE(run.shown(kPanel));
    EXPECT_EQ(run.engine.store().getInt("isAlreadyRateUs"), 1);
}

TEST(RatePrompt, ThreeStarsThankButOpenNothing) {
    Profile p{3, 2, 0, 0};
    MenuRun run([&](qf::KeyValueStore& s) { p.seed(s); });
    run.pastLoading();
    run.press(std::string(kStars) + "3");
    EXPECT_TRUE(run.shown(std::string(kStars) + "3/Lit"));
    EXPECT_FALSE(run.shown(std::string(kStars) + "4/Lit"));
    // Waits longer than the five-star answer needs to open its page, so an empty list means no
    // page at all, not one still to come.
    run.seconds(2.5f);
    EXPECT_TRUE(run.device.openedUrls.empty());
    EXPECT_FALSE(run.shown(kPanel));
    EXPECT_EQ(run.engine.store().getInt("isAlreadyRateUs"), 1);
}

TEST(RatePrompt, TheMainMenuRateButtonOpensThePageAndEndsThePrompts) {
    // The counters of a first launch, which does not prompt, so the main menu's own button is what
    // gets pressed.
    Profile p{1, 0, 0, 0};
    MenuRun run([&](qf::KeyValueStore& s) { p.seed(s); });
    run.pastLoading();
    run.press("Menu Canvas/Main Menu Panel/Rate Us Button");
    EXPECT_EQ(run.device.openedUrls, std::vector<std::string>{kPage});
    EXPECT_EQ(run.engine.store().getInt("isAlreadyRateUs"), 1);
}

}  // namespace
