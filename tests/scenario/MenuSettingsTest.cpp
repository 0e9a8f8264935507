// Settings through the real scenes: the menu's device preset at each start, the
// settings panel's buttons, what persists, and detail on the city's scenery.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Slider.h"
#include "tests/scenario/MenuRun.h"
#include "ui/IsHighEnd.h"
#include "ui/SettingsPanel.h"

namespace {

using namespace qf;

const std::string kSettings = "Menu Canvas/Settings Panel/Settings Box";

TEST(MenuSettings, EveryMenuStartAppliesTheDevicePresetOverTheStoredChoice) {
    // One device size and the settings the menu should derive from it.
    struct Case {
        int mb, quality;
        bool highEnd;
        int fps;
        float factor;  // the quality button's render factor, the request in force
    };
    // 2047 and 2048 sit on either side of a boundary: one megabyte moves the preset from quality 0
    // to quality 1.
    for (const Case c : {Case{2047, 0, false, 30, 0.5f}, Case{2048, 1, false, 30, 0.6f}, Case{4096, 2, true, 30, 0.7f},
                         Case{6144, 3, true, 60, 0.8f}}) {
        MenuRun run(
            [](KeyValueStore& s) {
                s.setInt("IsFirstTime", 1);
                // A stored level with no "QualityChosen" beside it does not count as the player's
                // choice, so the preset replaces it.
                s.setInt("GameQualityLevel", 1);
                s.setInt("IsHighEnd", 0);
            },
            c.mb);
        // The preset is applied on the menu's first frame, so there is no need to wait for the
        // loading screen.
        run.frames(1);
        KeyValueStore& s = run.engine.store();
        EXPECT_EQ(s.getInt("GameQualityLevel", -1), c.quality) << c.mb;
        EXPECT_EQ(s.getInt("IsHighEnd", -1), c.highEnd ? 1 : 0) << c.mb;
        // A desktop runs at the display's refresh whatever the preset: the frame rate is a setting.
        EXPECT_EQ(Time::targetFrameRate(), 0) << c.mb;
        EXPECT_TRUE(run.engine.time().vSync);
        (void)c.fps;
        // The display's size is recorded once, before anything scales it.
        EXPECT_EQ(s.getInt("OriginalX", 0), 1280);
        EXPECT_EQ(s.getInt("OriginalY", 0), 720);
        ASSERT_EQ(run.device.resolutionRequests.size(), 2u) << "the preset's, then the quality button's";
        // The factor applies to each side of the 1280 by 720 display and the result is cut to
        // whole pixels: 0.5 gives 640 by 360.
        EXPECT_EQ(run.device.resolutionRequests.back(),
                  (TestAppServices::ResolutionRequest{int(1280 * c.factor), int(720 * c.factor), false}));
        // The stored level and the engine's own level are different scales, so the expected value
        // goes through the panel's mapping.
        EXPECT_EQ(run.device.qualityLevel(), SettingsPanel::engineQualityLevel(c.quality));
    }
}

// A quality the player picked on either settings panel stays at the next menu
// starts; the preset stands in only until a choice is made.
TEST(MenuSettings, AChosenQualityIsKeptOverTheDevicePreset) {
    // Where the choice is made and which level is picked. Level 3 equals the preset of this
    // device, so that row shows the choice is recorded even when the level does not change.
    struct Case {
        const char* panel;
        int chosen;
    } cases[] = {{"menu", 0}, {"menu", 3}, {"pause", 0}, {"pause", 1}};
    for (const Case c : cases) {
        MenuRun run([](KeyValueStore& s) { s.setInt("IsFirstTime", 1); }, 8192);  // the preset: very high
        run.frames(1);
        KeyValueStore& s = run.engine.store();
        ASSERT_EQ(s.getInt("GameQualityLevel", -1), 3);
        // Applying the preset must not set the flag, or the preset itself would pass for a choice
        // at the next start.
        EXPECT_FALSE(s.hasKey("QualityChosen"));
        SettingsPanel& panel = *run.ui().settings;
        const bool pause = std::string(c.panel) == "pause";
        // The same panel plays both parts: the flag makes it act as the pause panel for one call
        // and is then put back.
        panel.inGameplay = pause;
        panel.ChooseQuality(c.chosen);
        panel.inGameplay = false;
        EXPECT_EQ(s.getInt("QualityChosen", 0), 1) << c.panel;
        EXPECT_EQ(s.getInt("GameQualityLevel", -1), c.chosen) << c.panel;
        // The next menu start, as after a ride.
        run.engine.loadSceneNow("Garage 1");
        // Gives the reloaded menu its start-up, which is where the preset would overwrite the
        // choice. The panel reference belongs to the previous menu and is not used from here on.
        run.frames(2);
        EXPECT_EQ(s.getInt("GameQualityLevel", -1), c.chosen) << c.panel << " " << c.chosen;
        EXPECT_EQ(run.device.qualityLevel(), SettingsPanel::engineQualityLevel(c.chosen)) << c.panel;
    }
}

TEST(MenuSettings, TheRecordedDisplaySizeIsNotOverwrittenByAScaledScreen) {
    MenuRun run([](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        // Larger than the test device's 1280 by 720, so the start-up would visibly change it if it
        // recorded the size again.
        s.setInt("OriginalX", 2560);
        s.setInt("OriginalY", 1440);
    });
    run.frames(1);
    EXPECT_EQ(run.engine.store().getInt("OriginalX", 0), 2560);
    // Scaled from the recorded size and not from the current screen. The default 4096 MB gives
    // factor 0.7: 2560 becomes 1792 and 1440 becomes 1008.
    EXPECT_EQ(run.device.resolutionRequests.back(), (TestAppServices::ResolutionRequest{1792, 1008, false}));
}

TEST(MenuSettings, ThePanelShowsTheVolumesAndItsButtonsChangeWhatIsStored) {
    MenuRun run;
    run.pastLoading();
    run.press("Menu Canvas/Main Menu Panel/Settings Button");
    SettingsPanel& s = *run.ui().settings;
    EXPECT_FLOAT_EQ(s.MusicSlider->value(), 0.6f);
    EXPECT_FLOAT_EQ(s.SoundSlider->value(), 0.8f);
    EXPECT_FLOAT_EQ(s.musicSource->volume(), 0.6f) << "switched on at the start with the stored volume";
    EXPECT_TRUE(s.musicSource->ignoreListenerPause());
    EXPECT_TRUE(s.musicSource->isPlaying());
    int lit = 0;
    // Counts blocks that are really on screen, one for each tenth of the volume.
    for (auto& b : s.musicVolumeBlocks) lit += b->activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(lit, 6) << "the blocks show the slider's 0.6";
    EXPECT_TRUE(s.rightControlSelected->activeInHierarchy()) << "right-handed by default";

    run.press(kSettings + "/Music Down Button");
    run.press(kSettings + "/Music Down Button");
    // Each press takes off 0.1, so two lead from 0.6 to 0.4. The tolerance covers the rounding of
    // repeated float steps.
    EXPECT_NEAR(GarageUI::musicVolume(), 0.4f, 1e-5);
    EXPECT_NEAR(s.musicSource->volume(), 0.4f, 1e-5);
    run.press(kSettings + "/Low Button");
    EXPECT_EQ(GarageUI::GameQualityLevel(), 0);
    EXPECT_TRUE(s.LowActiveObject->activeInHierarchy());
    run.press(kSettings + "/Detail Off Button");
    EXPECT_FALSE(GarageUI::IsHighEnd());
    EXPECT_TRUE(s.EnvironmentDetailOffActiveObject->activeInHierarchy());
    run.press(kSettings + "/Left Hand Button");
    EXPECT_EQ(run.engine.store().getInt("Controls", -1), 1);
    run.press(kSettings + "/Sound Off Button");
    // Switching sound off silences the listener.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    // Moving the slider stores the value directly, without going through the step buttons.
    s.SoundSlider->setValue(0.3f);
    EXPECT_FLOAT_EQ(GarageUI::sfxVolume(), 0.3f);
}

// Seeds each setting away from its default, then separates those that survive a start from those
// set anew.
TEST(MenuSettings, VolumesAndHandsPersistWhileQualityAndSwitchesAreRederivedAtTheNextStart) {
    MenuRun run([](KeyValueStore& s) {
        s.setInt("IsFirstTime", 1);
        s.setFloat("musicVolume", 0.3f);
        s.setFloat("sfxVolume", 0.5f);
        s.setInt("Controls", 1);
        s.setInt("MusicPref", 0);
        s.setInt("SoundPref", 0);
        s.setInt("GameQualityLevel", 0);
    });
    run.pastLoading();
    SettingsPanel& s = *run.ui().settings;
    EXPECT_FLOAT_EQ(GarageUI::musicVolume(), 0.3f);
    // The seeded MusicPref of 0 would keep the music silent; the start switches it on and uses the
    // stored volume.
    EXPECT_FLOAT_EQ(s.musicSource->volume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_TRUE(GarageUI::MusicPref() && GarageUI::SoundPref());
    // The stored 0 gives way to the preset for the default 4096 MB, because no choice was
    // recorded.
    EXPECT_EQ(GarageUI::GameQualityLevel(), 2);
    run.ui().GotoSettingsPanel();
    EXPECT_TRUE(s.leftControlSelected->activeInHierarchy());
    EXPECT_FALSE(s.rightControlSelected->activeInHierarchy());
}

// The city with detail as stored, then switched from a settings panel on one of its panels.
TEST(MenuSettings, DetailOffTakesRenderingAndCollisionFromTheCitysScenery) {
    MenuRun run([](KeyValueStore& s) { s.setInt("IsFirstTime", 1); });
    run.pastLoading();
    // Detail switched in the menu touches no scenery: it is not the city.
    run.ui().settings->DetailsButtonFn(false);
    // Takes the menu's stored choice into the city, where the scenery exists to apply it to.
    run.ui().Play();
    ASSERT_TRUE(run.runUntilScene("City 1"));
    run.frames(2);
    GameManager& gm = *GameManager::instance;
    ASSERT_FALSE(gm.SmallObjects.empty());
    // Counts the small objects whose state matches `want` in full: drawn and solid together. An
    // object with no collider is judged by its renderer alone. Comparing with the total, in both
    // directions, catches a single object left behind.
    auto count = [&](bool want) {
        int n = 0;
        for (auto& o : gm.SmallObjects) {
            IsHighEnd* d = o->component<IsHighEnd>();
            EXPECT_TRUE(d);
            if (!d) continue;
            bool drawn = d->meshRenderer && d->meshRenderer->enabled();
            // An object may carry either kind of collider; one enabled collider is enough to make
            // it solid.
            bool solid = (d->meshCollider && d->meshCollider->enabled()) || (d->boxCollider && d->boxCollider->enabled());
            EXPECT_TRUE(d->meshRenderer);
            n += (drawn == want && (solid == want || !(d->meshCollider || d->boxCollider))) ? 1 : 0;
        }
        return n;
    };
    const int all = int(gm.SmallObjects.size());
    EXPECT_EQ(count(false), all) << "the menu's choice holds in the city";

    // Builds a second settings panel on an object of its own, so the city's detail is switched
    // without opening the pause panel.
    SceneObject& host = createObject("Pause Settings");
    SettingsPanel& panel = content::buildSettingsControls(host, true);
    run.frames(1);
    panel.DetailsButtonFn(true);
    EXPECT_EQ(count(true), all);
    EXPECT_TRUE(GarageUI::IsHighEnd());
    // The "unselected" images work in reverse: the one that shows belongs to the option not in
    // force.
    EXPECT_TRUE(panel.OffButtonUnSelectedImage->activeSelf()) << "on: the Off button greys";
    EXPECT_FALSE(panel.OnButtonUnSelectedImage->activeSelf());
    panel.DetailsButtonFn(false);
    EXPECT_EQ(count(false), all);
    // Calling the game manager directly must reach the same objects as the button does.
    gm.EnvironmentDetail(true);
    EXPECT_EQ(count(true), all);
}

}  // namespace

#include "engine/ui/Button.h"
#include "ui/CanvasManager.h"

namespace {

using namespace qf;

// Clicks a button by its path below a given panel. Unlike MenuRun::press it runs no frame
// afterwards, so the checks that follow see only what the click did at once. A failed assertion
// leaves this helper, not the test.
void click(const Ref<SceneObject>& panel, const std::string& path) {
    ASSERT_TRUE(panel);
    SceneObject* o = panel->findChild(path);
    ASSERT_TRUE(o) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    o->component<Button>()->click();
}

// From the menu into a ride, then the pause panel's settings and its way home.
TEST(MenuSettings, ThePausePanelCarriesTheSameSettingsAndLeadsBackToTheMenu) {
    // The two ways home differ only in the panel the menu opens with, so the whole ride is
    // repeated for each.
    for (const char* leave : {"HomeButton", "GarageButton"}) {
        MenuRun run([](KeyValueStore& s) {
            s.setInt("IsFirstTime", 1);
            s.setFloat("musicVolume", 0.6f);
            // A bike other than the first, so that its index shows at the end whether the
            // selection survived the trip.
            s.setInt("bikePurchased4", 1);
            s.setInt("BikeSelect", 4);
        });
        run.pastLoading();
        run.ui().Play();
        ASSERT_TRUE(run.runUntilScene("City 1"));
        run.frames(3);
        CanvasManager& hud = *CanvasManager::instance;
        ASSERT_TRUE(hud.settings);
        SettingsPanel& s = *hud.settings;
        EXPECT_TRUE(s.inGameplay);
        // The menu's preset (quality 2) is marked on the quality buttons.
        EXPECT_FALSE(s.HighButtonUnSelectedImage->activeSelf());
        EXPECT_TRUE(s.LowButtonUnSelectedImage->activeSelf() && s.MediumButtonUnSelectedImage->activeSelf());
        EXPECT_FLOAT_EQ(s.MusicSlider->value(), 0.6f);

        GarageUI::currentMusicVolumeBlock = 4;  // a display left elsewhere: the panel shows the stored value
        hud.GotoPausePanel();
        click(hud.pausePanel, "SettingsButton");
        int lit = 0;
        // Counts each block's own switch, without asking whether its parents are shown.
        for (auto& b : s.musicVolumeBlocks) lit += b->activeSelf() ? 1 : 0;
        EXPECT_EQ(lit, 6) << "the stored 0.6";
        EXPECT_TRUE(hud.settingsPanel->activeInHierarchy());
        EXPECT_FALSE(hud.pausePanel->activeSelf());
        EXPECT_TRUE(hud.scoreInBg->activeInHierarchy());
        // The settings buttons lie inside this box, while the Back button clicked later is a child
        // of the panel itself.
        const Ref<SceneObject> box = hud.settingsPanel->findChild("Settings Box");
        click(box, "Music Down Button");
        EXPECT_NEAR(GarageUI::musicVolume(), 0.5f, 1e-5);
        // One step down from 0.6 is 0.5, shown as five blocks: indices 0 to 4 are lit, so 5 is off
        // and 4 is on.
        EXPECT_EQ(GarageUI::currentMusicVolumeBlock, 5);
        EXPECT_FALSE(s.musicVolumeBlocks[5]->activeSelf());
        EXPECT_TRUE(s.musicVolumeBlocks[4]->activeSelf());
        EXPECT_NEAR(s.MusicSlider->value(), 0.5f, 1e-5) << "the step moved the slider";
        click(box, "Low Button");
        EXPECT_EQ(GarageUI::GameQualityLevel(), 0);
        EXPECT_FALSE(s.LowButtonUnSelectedImage->activeSelf());
        click(box, "Left Hand Button");
        EXPECT_EQ(run.engine.store().getInt("Controls", -1), 1);
        // The change of hand reaches the ride's controls at once, not only the store.
        EXPECT_TRUE(hud.leftControls->activeSelf());
        EXPECT_FALSE(hud.rightControls->activeSelf());
        click(box, "Detail Off Button");
        GameManager& gm = *GameManager::instance;
        for (auto& o : gm.SmallObjects) EXPECT_FALSE(o->component<IsHighEnd>()->meshRenderer->enabled());
        click(hud.settingsPanel, "SettingsBackButton");
        EXPECT_TRUE(hud.pausePanel->activeInHierarchy());

        // Only the garage button should bring the player back to the garage panel.
        const bool garage = std::string(leave) == "GarageButton";
        click(hud.pausePanel, leave);
        ASSERT_TRUE(run.runUntilScene("Garage 1"));
        // Short of the loading screen's two seconds; the 0.7 s below carries the run past it.
        run.seconds(1.5f);
        EXPECT_TRUE(run.shown("Menu Canvas/Loading Panel")) << "the menu's own loading screen first";
        run.seconds(0.7f);
        EXPECT_EQ(run.shown("Menu Canvas/Garage Panel"), garage) << leave;
        EXPECT_EQ(run.shown("Menu Canvas/Main Menu Panel"), !garage) << leave;
        EXPECT_EQ(run.bikes().bikeIndex, 4);
        // The ride was left from the pause panel, so the menu must have time running and sound on
        // again.
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(AudioListener::paused());
        EXPECT_EQ(GarageUI::currentMusicVolumeBlock, 5) << "the menu shows the stored 0.5 too";
    }
}

}  // namespace
