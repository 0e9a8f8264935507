// The menu scene as a player meets it: the first start, the loading screen, the
// panels, mode and level selection, and the way into a ride and back.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "tests/scenario/MenuRun.h"
#include "ui/MissionButton.h"

namespace {

using namespace qf;

const std::string kMain = "Menu Canvas/Main Menu Panel";
const std::string kModes = "Menu Canvas/Mode Selection Panel";
const std::string kGarage = "Menu Canvas/Garage Panel";

enum class Look { Done, Current, Locked };

// Reads a button's state from what the player sees and checks that its parts agree: locked means
// not clickable with the lock sprite, current means highlighted with the selected sprite and a
// green number, done means no status image at all. The clickable test comes first, so a locked
// button is never judged by its highlight.
Look lookOf(const MissionButton& b) {
    const bool statusShown = b.StatusImage && b.StatusImage->object().activeSelf();
    const bool highlight = b.MissionSelectedImage && b.MissionSelectedImage->activeSelf();
    if (!b.clickable()) {
        EXPECT_TRUE(statusShown && b.StatusImage->sprite.image == b.LockStatus.image) << "a locked button shows the lock";
        return Look::Locked;
    }
    if (highlight) {
        EXPECT_TRUE(statusShown && b.StatusImage->sprite.image == b.SelectedStatus.image);
        EXPECT_GT(b.MissionNumber->color.g, b.MissionNumber->color.r) << "the current number is green";
        return Look::Current;
    }
    EXPECT_FALSE(statusShown);
    return Look::Done;
}

// Opens the level list of mode `arg` (1 career, 2 parking, 3 stunt tracks) from the mode panel.
void openLevels(MenuRun& run, int arg) {
    // Opens the mode panel directly instead of pressing through the main menu and the garage. The
    // frame after it lets the panel settle, because press() insists that the button is on screen.
    run.ui().GotoModeselectionPanel();
    run.frames(1);
    // The argument counts from 1, so index 0 is only a filler.
    const char* buttons[] = {"", "Career Mode Button", "Parking Mode Button", "Impossible Tracks Mode Button"};
    run.press(kModes + "/" + buttons[arg]);
}

// Walks through the start in two halves: the values written on the first frame, then the
// two-second loading screen at its midpoint and after its end.
TEST(MenuScene, FirstStartInitialisesTheProfileAndShowsTheMainMenuAfterTwoSeconds) {
    MenuRun run;
    KeyValueStore& s = run.engine.store();
    // Proves the profile is really empty, so the values below come from the start-up and not from
    // a seed.
    EXPECT_FALSE(s.hasKey("TotalScore"));
    run.frames(1);  // the start-up runs on the menu's first frame
    EXPECT_EQ(s.getInt("TotalScore", -1), 100);
    EXPECT_FLOAT_EQ(s.getFloat("musicVolume", 0), 0.6f);
    EXPECT_FLOAT_EQ(s.getFloat("sfxVolume", 0), 0.8f);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(s.getInt("CurrentGameMode", -1), 0);
    EXPECT_EQ(s.getInt("CurrentLevel", -1), 0);
    for (const char* k : {"0TotalLevelCleared", "1TotalLevelCleared", "2TotalLevelCleared"}) EXPECT_TRUE(s.hasKey(k)) << k;
    EXPECT_EQ(s.getInt("MusicPref", 0), 1);
    EXPECT_EQ(s.getInt("SoundPref", 0), 1);

    // One frame has already run, so these 59 bring the total to 60, exactly one second. That is
    // half of the two-second loading screen, hence a ring filled to about 0.5.
    run.seconds(1.0f - 1.0f / 60);
    EXPECT_TRUE(run.shown("Menu Canvas/Loading Panel"));
    EXPECT_FALSE(run.shown(kMain));
    EXPECT_NEAR(run.ui().loadingIcon->fillAmount(), 0.5f, 0.02f);
    EXPECT_TRUE(AudioListener::paused()) << "everything but the music waits for the main menu";
    // 66 more frames make 126 in all, or 2.1 s, just past the end of the loading screen.
    run.seconds(1.1f);
    EXPECT_FALSE(run.shown("Menu Canvas/Loading Panel"));
    EXPECT_TRUE(run.shown(kMain));
    EXPECT_TRUE(run.shown("Menu Canvas/Score"));
    EXPECT_EQ(run.text("Menu Canvas/Score/Score Text"), "100");
    EXPECT_FALSE(AudioListener::paused());
    EXPECT_EQ(Time::timeScale(), 1);
    // The back() below needs at least one request; the last one is the request in force.
    ASSERT_FALSE(run.device.neverSleepRequests.empty());
    EXPECT_TRUE(run.device.neverSleepRequests.back());
}

TEST(MenuScene, ASecondStartKeepsTheProfileButSwitchesMusicAndSoundBackOn) {
    MenuRun run([](KeyValueStore& s) {
        // Marks the profile as already initialised. Without it the first-start values would
        // replace the seeded ones.
        s.setInt("IsFirstTime", 1);
        // Zero coins is the telling value: a repeated first start would turn it into 100.
        s.setInt("TotalScore", 0);
        s.setInt("MusicPref", 0);
        s.setInt("1TotalLevelCleared", 7);
    });
    run.pastLoading();
    EXPECT_EQ(run.coins(), 0);
    EXPECT_EQ(run.engine.store().getInt("1TotalLevelCleared", 0), 7);
    EXPECT_EQ(run.engine.store().getInt("MusicPref", 0), 1);
    EXPECT_EQ(run.text("Menu Canvas/Score/Score Text"), "") << "no coins: an empty text";
}

// One row of the level list test: which list to open, what the store says about it, and what the
// buttons should then show.
struct ListCase {
    int arg;          // level-selection argument
    int cleared;      // the mode's stored cleared index
    int count;        // its levels
    // Equal to count when every level is done, so that no index in the loop matches it.
    int current;      // 0-based index of the current button
};

// Fixture without state; it only carries the table row, and each case builds its own MenuRun.
class LevelList : public ::testing::TestWithParam<ListCase> {};

TEST_P(LevelList, ShowsDoneCurrentAndLockedButtonsThenThreePlaceholders) {
    const ListCase c = GetParam();
    MenuRun run([&](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        // Stored modes count from 0 while the panel arguments count from 1, so argument 2
        // (parking) reads "1TotalLevelCleared".
        s.setInt(std::to_string(c.arg - 1) + "TotalLevelCleared", c.cleared);
    });
    run.pastLoading();
    openLevels(run, c.arg);
    GarageUI& ui = run.ui();
    EXPECT_TRUE(MenuRun::shown(ui.LevelSelectionPanel));
    EXPECT_EQ(run.engine.store().getInt("CurrentGameMode", -1), c.arg - 1);
    // An assertion and not an expectation, because the loop below indexes up to c.count.
    ASSERT_EQ(int(ui.AllLevelsButtons.size()), c.count);
    for (int i = 0; i < c.count; ++i) {
        const MissionButton& b = *ui.AllLevelsButtons[size_t(i)];
        // MissionNo is the 0-based index and the label is one higher: the first button holds 0 and
        // shows "1".
        EXPECT_EQ(b.MissionNo, i);
        EXPECT_EQ(b.MissionNumber->text, std::to_string(i + 1));
        // With 5 cleared of 25, indices 0 to 4 are done, 5 is current and 6 to 24 are locked.
        Look want = i < c.current ? Look::Done : i == c.current ? Look::Current : Look::Locked;
        EXPECT_EQ(lookOf(b), want) << "button " << i + 1;
    }
    int children = 0, placeholders = 0;
    for (Transform* t : ui.LevelButtonParent->transform().children()) {
        // Inactive children are skipped, so only what can appear in the list is counted.
        if (!t->object().activeSelf()) continue;
        ++children;
        // A placeholder is recognised by having no MissionButton of its own.
        if (!t->object().component<MissionButton>()) ++placeholders;
    }
    EXPECT_EQ(children, c.count + 3);
    EXPECT_EQ(placeholders, 3);
}

// The stored index is taken as it comes, so the table also covers values outside the list: 40 of
// 25 behaves as 25, with nothing current, and -3 behaves as 0, with the first level current.
INSTANTIATE_TEST_SUITE_P(Modes, LevelList,
                         ::testing::Values(ListCase{1, 0, 14, 0},    // a fresh career: 1 current, 2 to 14 locked
                                           ListCase{2, 5, 25, 5},    // parking cleared to 5: 6 is current
                                           ListCase{3, 9, 10, 9},    // the last stunt track
                                           ListCase{3, 10, 10, 10},  // every track done: none current
                                           ListCase{2, 40, 25, 25},  // beyond the list: every level done
                                           ListCase{1, -3, 14, 0}));

TEST(MenuScene, TheCurrentLevelScrollsIntoViewAndReopeningBuildsTheListAfresh) {
    MenuRun run([](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        // Makes index 23, labelled "24", the current level, far enough down that the list has to
        // scroll to it.
        s.setInt("1TotalLevelCleared", 23);
    });
    run.pastLoading();
    openLevels(run, 2);
    GarageUI& ui = run.ui();
    // The reference is valid only while this list stands. Reopening the panel builds new buttons,
    // so inView is not called after that.
    UiRect& current = *ui.AllLevelsButtons[23]->object().component<UiRect>();
    // Compares top and bottom edges in screen space and allows half a unit for rounding. Both
    // rectangles are read anew on each call, because the scroll moves the button.
    auto inView = [&] {
        Rectangle view = ui.levelsScollRect->viewportRect();
        Rectangle r = current.screenRect();
        return r.y >= view.y - 0.5f && r.y + r.height <= view.y + view.height + 0.5f;
    };
    EXPECT_FALSE(inView()) << "row 4 starts below the window of the list";
    // With the frame that ran after the press this is still short of the half second the scroll
    // waits.
    run.seconds(0.4f);
    EXPECT_FALSE(inView()) << "the scroll waits half a second";
    run.seconds(1.5f);
    EXPECT_TRUE(inView());

    EXPECT_EQ(run.text("Menu Canvas/Level Selection Panel/Title"), "PARKING: CHOOSE A LEVEL");
    // Only 1 to 3 name a mode. With 7 the stored mode stays 1, so the list is rebuilt with
    // parking's 25 levels.
    ui.GotoLevelSelectionPanel(7);
    run.frames(1);
    EXPECT_EQ(ui.AllLevelsButtons.size(), 25u) << "an unknown argument keeps the mode";
    EXPECT_EQ(run.engine.store().getInt("CurrentGameMode", -1), 1);

    openLevels(run, 1);
    run.frames(2);
    EXPECT_EQ(ui.AllLevelsButtons.size(), 14u);
    int live = 0;
    // Counts active children of any kind, so a leftover parking button would push the total above
    // the 14 levels and 3 placeholders.
    for (Transform* t : ui.LevelButtonParent->transform().children()) live += t->object().activeSelf() ? 1 : 0;
    EXPECT_EQ(live, 14 + 3) << "the parking buttons are gone";
}

// Play in the menu: the loading panel is drawn before "City 1" is built, and its ring
// moves while the city is built over several frames.
TEST(MenuScene, PlayShowsTheLoadingPanelWithAMovingRingWhileTheRideIsBuilt) {
    MenuRun run([](KeyValueStore& s) { s.setInt("IsFirstTime", 1); });
    run.pastLoading();
    GarageUI& ui = run.ui();
    UiImage* ring = ui.loadingIcon.get();
    ASSERT_NE(ring, nullptr);
    run.press("Menu Canvas/Main Menu Panel/Play Button");
    run.press("Menu Canvas/Garage Panel/Play Button");
    run.press("Menu Canvas/Mode Selection Panel/Free Mode Button");
    // press() has already run one frame; this is the second, and the city must still not have been
    // started.
    run.frames(1);
    EXPECT_TRUE(MenuRun::shown(ui.loadingPanel)) << "drawn in the frame of the press";
    EXPECT_FALSE(GameManager::instance) << "nothing of the city is built before the panel is drawn";
    // The first sample belongs to the frame just checked, which is why shownFrames starts at 1.
    std::vector<float> fills{ring->fillAmount()};
    int shownFrames = 1;
    // Samples the ring once a frame until the city takes over. The limit of 60 frames keeps a
    // stalled load from looping forever.
    for (int i = 0; i < 60 && run.engine.activeScene()->name() != "City 1"; ++i) {
        run.frames(1);
        // Checked again after the frame, because the menu's GarageUI goes with its scene and the
        // lines below use it.
        if (run.engine.activeScene()->name() == "City 1") break;
        ASSERT_TRUE(MenuRun::shown(GarageUI::Instance->loadingPanel));
        ++shownFrames;
        fills.push_back(GarageUI::Instance->loadingIcon->fillAmount());
    }
    // Returns at once if the loop saw the switch; otherwise it allows 240 more frames.
    ASSERT_TRUE(run.runUntilScene("City 1"));
    EXPECT_GE(shownFrames, 4) << "the panel stays up while the city is built";
    std::vector<float> distinct;
    for (float f : fills) {
        EXPECT_GE(f, 0);
        EXPECT_LE(f, 1);
        // Drops repeats of the previous value, so frames in which the ring stands still are
        // allowed.
        if (distinct.empty() || f != distinct.back()) distinct.push_back(f);
    }
    EXPECT_GE(distinct.size(), 4u) << "the ring moves";
    // With repeats gone, each value must exceed the one before it, so the ring never runs
    // backwards or starts over.
    for (size_t i = 1; i < distinct.size(); ++i) EXPECT_GT(distinct[i], distinct[i - 1]);
}

TEST(MenuScene, ModeSelectionShowsEachModesProgressAndLeavesCareerStored) {
    // Cleared indices for the three modes in stored order, with the percentage text expected for
    // each.
    struct Case {
        int c0, c1, c2;
        const char *p0, *p1, *p2;
    };
    // The expected bar fills, kept apart from the texts because they are not rounded: 13 of 14
    // reads "92 %" but fills to about 0.9286.
    struct Fill {
        float f0, f1, f2;
    };
    // Counts are 14, 25 and 10. Out-of-range values are held to the ends: 99 of 14 gives 100 % and
    // -4 of 25 gives 0 %. One of 14 is 7.14 %, shown as "7 %".
    const std::pair<Case, Fill> cases[] = {
        {Case{0, 0, 0, "0 %", "0 %", "0 %"}, Fill{0, 0, 0}},
        {Case{13, 24, 9, "92 %", "96 %", "90 %"}, Fill{13 / 14.0f, 24 / 25.0f, 0.9f}},
        {Case{7, 5, 1, "50 %", "20 %", "10 %"}, Fill{0.5f, 0.2f, 0.1f}},
        {Case{14, 25, 10, "100 %", "100 %", "100 %"}, Fill{1, 1, 1}},
        {Case{99, -4, 11, "100 %", "0 %", "100 %"}, Fill{1, 0, 1}},
        {Case{1, 2, 3, "7 %", "8 %", "30 %"}, Fill{1 / 14.0f, 0.08f, 0.3f}}};
    for (const auto& [c, fill] : cases) {
        MenuRun run([&](KeyValueStore& s) {
            s.setInt("IsFirstTime", 1);
            s.setInt("0TotalLevelCleared", c.c0);
            s.setInt("1TotalLevelCleared", c.c1);
            s.setInt("2TotalLevelCleared", c.c2);
            // Starts from a mode other than career, so the 0 read back below must have been
            // written by opening the panel.
            s.setInt("CurrentGameMode", 2);
        });
        run.pastLoading();
        GarageUI& ui = run.ui();
        ui.GotoModeselectionPanel();
        EXPECT_EQ(run.engine.store().getInt("CurrentGameMode", -1), 0);
        EXPECT_EQ(ui.CareerModePercentText->text, c.p0);
        EXPECT_EQ(ui.ParkingModePercentText->text, c.p1);
        EXPECT_EQ(ui.ImpossibleTracksModeProgressPercentText->text, c.p2);
        // Read before any frame has run since the panel opened, so the growth has not begun.
        EXPECT_FLOAT_EQ(ui.ParkingModeFillBar->fillAmount(), 0) << "the bars grow from empty";
        // 48 frames, by which time the bars must have reached their final fill.
        run.seconds(0.8f);
        // The bars fill to cleared ÷ count, not to the rounded-down percentage.
        EXPECT_NEAR(ui.CareerModeFillBar->fillAmount(), fill.f0, 1e-4) << c.c0;
        EXPECT_NEAR(ui.ParkingModeFillBar->fillAmount(), fill.f1, 1e-4) << c.c1;
        EXPECT_NEAR(ui.ImpossibleTracksModeProgressFillBar->fillAmount(), fill.f2, 1e-4) << c.c2;
    }
}

// Follows each button of the main menu out and back. press() itself fails when a button is not on
// screen, so each return to the main menu is checked by the next press even where no line says so.
TEST(MenuScene, PanelsOpenOneAtATimeAndTheExitPromptQuitsOnlyOnYes) {
    MenuRun run;
    run.pastLoading();
    run.press(kMain + "/Settings Button");
    EXPECT_TRUE(run.shown("Menu Canvas/Settings Panel"));
    EXPECT_FALSE(run.shown(kMain));
    run.press("Menu Canvas/Settings Panel/Back Button");
    run.press(kMain + "/Play Button");
    EXPECT_TRUE(run.shown(kGarage));
    EXPECT_FALSE(run.shown(kMain));
    run.press(kGarage + "/Back Button");
    EXPECT_TRUE(run.shown(kMain));
    run.press(kMain + "/Daily Bonus Button");
    EXPECT_TRUE(run.shown("Menu Canvas/Daily Bonus Panel"));
    run.press("Menu Canvas/Daily Bonus Panel/Close Button");
    run.press(kMain + "/Spin Button");
    EXPECT_TRUE(run.shown("Menu Canvas/Spin Panel"));
    EXPECT_FALSE(run.shown(kMain));
    run.press("Menu Canvas/Spin Panel/Close Button");
    run.press(kMain + "/Exit Button");
    EXPECT_TRUE(run.shown("Menu Canvas/Exit Panel"));
    run.press("Menu Canvas/Exit Panel/Box/No Button");
    EXPECT_FALSE(run.shown("Menu Canvas/Exit Panel"));
    EXPECT_TRUE(run.shown(kMain));
    // Neither opening the prompt nor answering No may quit. The count then rises to exactly one
    // after Yes.
    EXPECT_EQ(run.device.quitCalls, 0);
    run.press(kMain + "/Exit Button");
    run.press("Menu Canvas/Exit Panel/Box/Yes Button");
    EXPECT_EQ(run.device.quitCalls, 1);
}

TEST(MenuScene, MoreGamesOpensTheMakersPageAndFreeCoinsSaysWhenNoVideoIsThere) {
    MenuRun run;
    run.pastLoading();
    run.press(kMain + "/More Games Button");
    // Guards the index below and shows that one press opens one page.
    ASSERT_EQ(run.device.openedUrls.size(), 1u);
    EXPECT_EQ(run.device.openedUrls[0], content::moreGamesUrl());
    // rfind with position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(run.device.openedUrls[0].rfind("https://", 0), 0u);
    run.press(kMain + "/Free Coins Button");
    EXPECT_TRUE(run.shown("Menu Canvas/Warning Panel"));
    EXPECT_EQ(run.text("Menu Canvas/Warning Panel/Label"), "No Video Ad Available.");
    // The first start's 100 coins are unchanged: no video, no reward.
    EXPECT_EQ(run.coins(), 100);
}

TEST(MenuScene, ALevelButtonStoresItsLevelAndModeAndLoadsTheCity) {
    MenuRun run([](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        // Index 3 is then the current level, 4 is locked and 2 is done.
        s.setInt("1TotalLevelCleared", 3);
        // Differs from the level clicked below, so the 2 read back must come from the click.
        s.setInt("CurrentLevel", 9);
    });
    run.pastLoading();
    openLevels(run, 2);
    // A locked level cannot be clicked.
    run.ui().AllLevelsButtons[4]->MissionButtonObject->click();
    // The click on the locked level gets a frame to take effect, so the open panel shows it was
    // ignored and not merely late.
    run.frames(1);
    EXPECT_TRUE(MenuRun::shown(run.ui().LevelSelectionPanel));
    // A level already done can be played again.
    run.ui().AllLevelsButtons[2]->MissionButtonObject->click();
    run.frames(1);
    KeyValueStore& s = run.engine.store();
    EXPECT_EQ(s.getInt("CurrentLevel", -1), 2);
    EXPECT_EQ(s.getInt("CurrentGameMode", -1), 1);
    EXPECT_TRUE(run.shown("Menu Canvas/Loading Panel"));
    EXPECT_FALSE(run.shown("Garage")) << "the showroom hides for the load";
    EXPECT_FALSE(run.shown("Menu Canvas/Score"));
    ASSERT_TRUE(run.runUntilScene("City 1"));
    // Gives the city a few frames to start before its level is looked up.
    run.frames(3);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_TRUE(GameManager::instance->currentLevel) << "the parking level is built";
    EXPECT_FALSE(GarageUI::Instance) << "the menu is gone with its scene";
}

TEST(MenuScene, FreeRideStoresModeThreeAndKeepsTheLevel) {
    MenuRun run([](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        // Free ride has no level to choose, so this stored value must come through untouched.
        s.setInt("CurrentLevel", 6);
    });
    run.pastLoading();
    run.ui().GotoModeselectionPanel();
    run.frames(1);
    run.press(kModes + "/Free Mode Button");
    EXPECT_EQ(run.engine.store().getInt("CurrentGameMode", -1), 3);
    EXPECT_EQ(run.engine.store().getInt("CurrentLevel", -1), 6);
    EXPECT_TRUE(run.runUntilScene("City 1"));
}

TEST(MenuScene, ComingBackThroughTheGarageButtonOpensTheGarageWithTheStoredBike) {
    for (bool garage : {false, true}) {
        // Must be set before the run is built: the menu reads it while starting, and the run's
        // destructor clears it again.
        CanvasManager::isGarage = garage;
        MenuRun run([](KeyValueStore& s) {
            s.setInt("IsFirstTime", 1);
            // The selected bike is also marked as bought, so that the stored selection is one the
            // player owns.
            s.setInt("bikePurchased2", 1);
            s.setInt("BikeSelect", 2);
        });
        // Still within the two-second loading screen, so neither panel may show whatever the flag
        // says.
        run.seconds(1.5f);
        EXPECT_FALSE(run.shown(kGarage)) << "the loading screen comes first";
        EXPECT_FALSE(run.shown(kMain));
        // Together 2.2 s, past the loading screen. Exactly one of the two panels is now open,
        // chosen by the flag.
        run.seconds(0.7f);
        EXPECT_EQ(run.shown(kGarage), garage);
        EXPECT_EQ(run.shown(kMain), !garage);
        EXPECT_EQ(run.bikes().bikeIndex, 2);
        EXPECT_TRUE(MenuRun::shown(run.bikes().allBikes[2].bikeObject));
        EXPECT_FALSE(AudioListener::paused()) << "button sounds play in either panel";
    }
}

}  // namespace

namespace {

using namespace qf;

// Each completed level's best as "m:ss.s" with the medal that best earns against the
// level's own medal times (parking level 1: gold 11 s, silver 14.5 s, bronze 19 s).
TEST(LevelListBests, CompletedLevelsShowTheirBestAndItsMedal) {
    MenuRun run([&](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        s.setInt("1TotalLevelCleared", 4);
        // Keys are "Best", the stored mode, an underscore and the 0-based level. Parking is mode
        // 1, and 9.0 s beats the first level's gold time of 11 s.
        s.setFloat("Best1_0", 9.0f);
        s.setFloat("Best1_1", 14.0f);   // parking 2: gold 13.5, silver 18
        s.setFloat("Best1_2", 64.3f);   // slower than bronze: no medal
        s.setFloat("Best1_9", 20.0f);   // a locked level never shows one
    });
    run.pastLoading();
    openLevels(run, 2);
    GarageUI& ui = run.ui();
    ASSERT_EQ(ui.AllLevelsButtons.size(), 25u);
    // One expected row: the 0-based level, its time text and the name of its medal object. Index 3
    // is completed but has no stored best; index 9 has one but is locked.
    struct Want {
        int level;
        const char* time;
        const char* medal;
    } wants[] = {{0, "0:09.0", "Medal Gold"}, {1, "0:14.0", "Medal Silver"}, {2, "1:04.3", ""},
                 {3, "", ""}, {9, "", ""}};
    for (const Want& w : wants) {
        const MissionButton& b = *ui.AllLevelsButtons[size_t(w.level)];
        const bool has = *w.time != 0;
        // Tests the text's own object, so a level without a best must hide the text and not merely
        // leave it blank.
        EXPECT_EQ(MenuRun::shown(Ref<SceneObject>(&b.BestTimeText->object())), has) << w.level;
        if (has) EXPECT_EQ(b.BestTimeText->text, w.time) << w.level;
        // Checks every medal on the button, so a wrong one showing beside the right one fails as
        // well.
        for (const auto& m : b.Medals)
            EXPECT_EQ(MenuRun::shown(m), m->name == w.medal) << w.level << " " << m->name;
    }
}

}  // namespace
