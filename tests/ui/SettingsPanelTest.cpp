// The settings controls on a panel of their own: the device preset table, quality
// with its render scale, the stepped volumes, the switches and the hand layout.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "platform/TestAppServices.h"
#include "tests/ui/UiScene.h"
#include "ui/GarageUI.h"
#include "ui/SettingsPanel.h"
#include "engine/ui/Slider.h"

namespace {

using namespace qf;

// Fixture that fills the panel's references by hand with real scene objects, so a test can call a
// handler and then read back which objects are active, what GarageUI stored and what the device
// was asked for. The two slider references stay unset here; the one test that needs them makes its
// own.
class SettingsPanelTest : public UiScene {
protected:
    TestAppServices device;
    SettingsPanel* panel = nullptr;
    std::vector<Ref<SceneObject>> music, sfx;

    // GarageUI's block counters and the listener's volume are global state that outlives a test,
    // so they are put back to known values before the panel exists.
    void SetUp() override {
        AppServices::setCurrent(&device);
        AudioListener::resetGlobalState();
        GarageUI::currentMusicVolumeBlock = 10;
        GarageUI::currentSFXVolumeBlock = 10;
        SceneObject& o = createObject("Settings", &root);
        panel = &o.addComponent<SettingsPanel>();
        // Ten blocks per channel make one block worth a tenth, so a volume of 0.6 lights six.
        panel->musicVolumeBlocks = blocks("Music", 10);
        panel->SFXVolumeBlocks = blocks("Sound", 10);
        // The list holds the addresses of the panel's fields, so each field gets an object of its
        // own. They can share a name because the tests reach them through the fields.
        for (auto* f : {&panel->LowActiveObject, &panel->MediumActiveObject, &panel->HighActiveObject,
                        &panel->LowButtonUnSelectedImage, &panel->MediumButtonUnSelectedImage,
                        &panel->HighButtonUnSelectedImage, &panel->MusicOnObject, &panel->MusicOffObject,
                        &panel->rightControlSelected, &panel->leftControlSelected, &panel->rightOnImage,
                        &panel->leftOnImage, &panel->rightControls, &panel->leftControls})
            *f = createObject("Mark", &o);
        panel->rightText = createObject("Right", &o).addComponent<Text>("Right");
        panel->leftText = createObject("Left", &o).addComponent<Text>("Left");
        SceneObject& m = createObject("Music", &o);
        panel->musicSource = m.addComponent<AudioSource>();
        // The two channels start at different volumes, so a handler that touched the wrong one
        // would show. The step tests count on from these numbers.
        GarageUI::setMusicVolume(0.6f);
        GarageUI::setSfxVolume(0.8f);
    }
    // The device is a member of this fixture and is destroyed before the UiScene base, so the
    // global pointer to it has to be cleared here.
    void TearDown() override {
        AudioListener::resetGlobalState();
        AppServices::setCurrent(nullptr);
    }
    std::vector<Ref<SceneObject>> blocks(const std::string& name, int n) {
        std::vector<Ref<SceneObject>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(&createObject(name + std::to_string(i), &root));
        return out;
    }
    // Counts the objects whose own active flag is set. It tells how many are lit but not which,
    // and it dereferences every entry, so the list must hold no empty reference.
    static int lit(const std::vector<Ref<SceneObject>>& b) {
        int n = 0;
        for (auto& o : b) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    static bool on(const Ref<SceneObject>& o) { return o->activeSelf(); }
};

// The steps lie at 2048, 3072 and 6144 MB, and each lower bound belongs to the higher preset: 3071
// gives quality 1, 3072 gives quality 2. High detail begins at 3072, while 60 frames per second
// waits for 6144.
TEST(SettingsPreset, MemoryPicksQualityDetailFrameRateAndScaleAtTheEdges) {
    struct Row {
        int mb, quality;
        bool highEnd;
        int fps;
        float scale;
    };
    for (const Row& r : {Row{512, 0, false, 30, 0.45f}, Row{2047, 0, false, 30, 0.45f}, Row{2048, 1, false, 30, 0.55f},
                         Row{3071, 1, false, 30, 0.55f}, Row{3072, 2, true, 30, 0.65f}, Row{4096, 2, true, 30, 0.65f},
                         Row{6143, 2, true, 30, 0.65f}, Row{6144, 3, true, 60, 0.75f}, Row{8192, 3, true, 60, 0.75f}}) {
        // The memory size is passed in and the function is static, so the table is checked without
        // a scene or a device.
        SettingsPanel::Preset p = SettingsPanel::presetFor(r.mb);
        EXPECT_EQ(p.quality, r.quality) << r.mb;
        EXPECT_EQ(p.highEnd, r.highEnd) << r.mb;
        EXPECT_EQ(p.frameRate, r.fps) << r.mb;
        EXPECT_FLOAT_EQ(p.resolutionScale, r.scale) << r.mb;
    }
}

TEST_F(SettingsPanelTest, MenuQualityStoresTheLevelAndScalesTheRenderResolution) {
    // The render size is worked out from this recorded size, so it has to be stored before a
    // quality button is pressed.
    engine.store().setInt("OriginalX", 1920);
    engine.store().setInt("OriginalY", 1080);
    struct Row {
        int level, engineLevel, w, h;
        // A pointer to a member lets each row name the highlight it expects; it is resolved
        // against the panel with ->* below.
        Ref<SceneObject> SettingsPanel::*highlight;
    };
    // The factors are 0.5, 0.6, 0.7 and 0.8 of the recorded size, as in 1920 x 0.6 = 1152 and 1080
    // x 0.6 = 648. Level 3 is stored as 3 but shares the engine level and the highlight of level
    // 2, and differs from it by its larger render size.
    for (const Row& r : {Row{0, 0, 960, 540, &SettingsPanel::LowActiveObject},
                         Row{1, 1, 1152, 648, &SettingsPanel::MediumActiveObject},
                         Row{2, 2, 1344, 756, &SettingsPanel::HighActiveObject},
                         Row{3, 2, 1536, 864, &SettingsPanel::HighActiveObject}}) {
        panel->QualityButtonFn(r.level);
        EXPECT_EQ(GarageUI::GameQualityLevel(), r.level);
        EXPECT_EQ(device.qualityLevel(), r.engineLevel);
        // This has to be an ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(device.resolutionRequests.empty());
        EXPECT_EQ(device.resolutionRequests.back(), (TestAppServices::ResolutionRequest{r.w, r.h, false}))
            << "never full screen";
        EXPECT_EQ(lit({panel->LowActiveObject, panel->MediumActiveObject, panel->HighActiveObject}), 1);
        EXPECT_TRUE(on(panel->*r.highlight));
    }
    const size_t requests = device.resolutionRequests.size();
    panel->QualityButtonFn(4);
    EXPECT_EQ(GarageUI::GameQualityLevel(), 3) << "other levels change nothing";
    EXPECT_EQ(device.resolutionRequests.size(), requests);

    // A zero width alone is enough to skip the scaling; the height is still 1080.
    engine.store().setInt("OriginalX", 0);
    panel->QualityButtonFn(1);
    EXPECT_EQ(device.resolutionRequests.size(), requests) << "no recorded size, nothing to scale";
}

// In gameplay the marks work the other way round from the menu's highlights: choosing level 1
// lights the Low and High marks and leaves Medium dark.
TEST_F(SettingsPanelTest, GameplayQualityMarksTheButtonsNotChosenAndIgnoresVeryHigh) {
    panel->inGameplay = true;
    GarageUI::setGameQualityLevel(0);
    panel->QualityButtonFn(1);
    EXPECT_EQ(GarageUI::GameQualityLevel(), 1);
    EXPECT_TRUE(on(panel->LowButtonUnSelectedImage));
    EXPECT_FALSE(on(panel->MediumButtonUnSelectedImage));
    EXPECT_TRUE(on(panel->HighButtonUnSelectedImage));
    // Level 3 leaves the stored level at 1, yet all three marks come on, so none of the buttons
    // shows as chosen.
    panel->QualityButtonFn(3);
    EXPECT_EQ(GarageUI::GameQualityLevel(), 1);
    EXPECT_EQ(lit({panel->LowButtonUnSelectedImage, panel->MediumButtonUnSelectedImage,
                   panel->HighButtonUnSelectedImage}),
              3);
    EXPECT_TRUE(device.resolutionRequests.empty()) << "the gameplay panel scales nothing";
}

// One volume per channel, shown once: a step moves the slider and stores the value,
// the slider lights as many blocks as it reaches, and opening shows what is stored.
TEST_F(SettingsPanelTest, StepsMoveTheSliderAndTheSliderLightsTheBlocks) {
    Slider& musicSlider = createObject("Music Slider", &root).addComponent<Slider>();
    Slider& soundSlider = createObject("Sound Slider", &root).addComponent<Slider>();
    panel->MusicSlider = musicSlider;
    panel->SoundSlider = soundSlider;
    panel->showVolumeBlocks();
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 6) << "opened: the stored 0.6";
    EXPECT_FLOAT_EQ(musicSlider.value(), 0.6f);
    EXPECT_EQ(lit(panel->SFXVolumeBlocks), 8);
    EXPECT_FLOAT_EQ(soundSlider.value(), 0.8f);

    // 0.6 less three tenths is 0.3. The sums are compared with a tolerance because a tenth has no
    // exact float value.
    for (int i = 0; i < 3; ++i) panel->DecreaseMusicVolume();
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 3);
    EXPECT_NEAR(musicSlider.value(), 0.3f, 1e-5) << "three steps down move the slider too";
    EXPECT_NEAR(GarageUI::musicVolume(), 0.3f, 1e-5);
    EXPECT_NEAR(panel->musicSource->volume(), 0.3f, 1e-5);
    // Twelve steps from 0.3 would reach 1.5, so the last ones run into the upper limit. The limit
    // itself is exact, hence the stricter comparison.
    for (int i = 0; i < 12; ++i) panel->IncreaseMusicVolume();
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 10);
    EXPECT_FLOAT_EQ(GarageUI::musicVolume(), 1) << "kept within 0..1";
    EXPECT_FLOAT_EQ(musicSlider.value(), 1);
    // Ten steps lead from 1 to 0, and the two left over must not push the volume below it.
    for (int i = 0; i < 12; ++i) panel->DecreaseMusicVolume();
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 0);
    EXPECT_FLOAT_EQ(GarageUI::musicVolume(), 0);
    EXPECT_FLOAT_EQ(musicSlider.value(), 0);

    // Sound starts from its own 0.8, so three steps end at 0.5. It is applied to the global
    // listener, where music goes to the panel's source.
    for (int i = 0; i < 3; ++i) panel->DecreaseSFXVolume();
    EXPECT_EQ(lit(panel->SFXVolumeBlocks), 5);
    EXPECT_NEAR(soundSlider.value(), 0.5f, 1e-5);
    EXPECT_NEAR(AudioListener::volume(), 0.5f, 1e-5);

    // Dragging: the blocks follow the slider, to the nearest block.
    struct Drag {
        float to;
        int blocks;
    } drags[] = {{0.44f, 4}, {0.46f, 5}, {0.97f, 10}, {0.04f, 0}, {1, 10}};
    // With ten blocks, 0.44 is 4.4 blocks and lights 4, while 0.46 is 4.6 and lights 5. Only the
    // display is rounded: dragging to 0.04 lights nothing but still stores 0.04.
    for (const Drag d : drags) {
        musicSlider.setValue(d.to);
        panel->ChangeMusic(d.to);
        EXPECT_EQ(lit(panel->musicVolumeBlocks), d.blocks) << d.to;
        panel->ChangeSound(d.to);
        EXPECT_EQ(lit(panel->SFXVolumeBlocks), d.blocks) << d.to;
        EXPECT_FLOAT_EQ(GarageUI::sfxVolume(), d.to);
    }
    // A step goes on from where the slider was left.
    panel->ChangeMusic(0.44f);
    // The step adds a tenth to the exact value and does not snap to a block first: 0.44 becomes
    // 0.54, and 5.4 blocks light 5.
    panel->IncreaseMusicVolume();
    EXPECT_NEAR(GarageUI::musicVolume(), 0.54f, 1e-5);
    EXPECT_NEAR(musicSlider.value(), 0.54f, 1e-5);
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 5);

    // Stored elsewhere (the other panel), shown when this one opens again.
    GarageUI::setMusicVolume(0.2f);
    GarageUI::setSfxVolume(0.9f);
    panel->showVolumeBlocks();
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 2);
    EXPECT_FLOAT_EQ(musicSlider.value(), 0.2f);
    EXPECT_EQ(lit(panel->SFXVolumeBlocks), 9);
    EXPECT_FLOAT_EQ(soundSlider.value(), 0.9f);
}

// With three blocks a step is a third: 0.6 goes up to 0.933, which is 2.8 blocks and lights 3. Two
// steps down give 0.267, which is 0.8 of a block and lights 1.
TEST_F(SettingsPanelTest, ADisplayWithFewerBlocksStepsByItsOwnBlockAndIsNeverReadPastItsEnd) {
    panel->musicVolumeBlocks.resize(3);
    panel->SFXVolumeBlocks.clear();
    GarageUI::setMusicVolume(0.6f);
    panel->IncreaseMusicVolume();
    EXPECT_NEAR(GarageUI::musicVolume(), 0.6f + 1.0f / 3, 1e-5);
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 3);
    panel->DecreaseMusicVolume();
    panel->DecreaseMusicVolume();
    EXPECT_EQ(lit(panel->musicVolumeBlocks), 1);
    // Down and up again returns to 0.8, which also shows that an empty row does not lead to a
    // division by zero.
    panel->DecreaseSFXVolume();
    panel->IncreaseSFXVolume();
    EXPECT_NEAR(GarageUI::sfxVolume(), 0.8f, 1e-5) << "no blocks: steps of a tenth";
    // No check follows: the call has to get through a row of three and an empty row.
    panel->showVolumeBlocks();
}

TEST_F(SettingsPanelTest, GameplayMusicStepsOnlyStoreTheVolume) {
    panel->inGameplay = true;
    // The source is set apart from the stored 0.6, so a handler that wrote to it would be noticed.
    panel->musicSource->setVolume(1);
    panel->DecreaseMusicVolume();
    EXPECT_NEAR(GarageUI::musicVolume(), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(panel->musicSource->volume(), 1);
    panel->ChangeMusic(0.25f);
    EXPECT_FLOAT_EQ(GarageUI::musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(panel->musicSource->volume(), 1);
    // Sound differs from music here: even in gameplay it reaches the listener at once.
    panel->ChangeSound(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
}

// Switching off silences the output but leaves the stored volume alone, which is how switching on
// can return to 0.6 for music and 0.8 for sound.
TEST_F(SettingsPanelTest, SwitchesStoreTheirFlagAndBringBackTheStoredVolume) {
    panel->Music(false);
    EXPECT_FALSE(GarageUI::MusicPref());
    EXPECT_FLOAT_EQ(panel->musicSource->volume(), 0);
    EXPECT_TRUE(on(panel->MusicOffObject));
    EXPECT_FALSE(on(panel->MusicOnObject));
    panel->Music(true);
    EXPECT_TRUE(GarageUI::MusicPref());
    EXPECT_FLOAT_EQ(panel->musicSource->volume(), 0.6f) << "what the slider shows";
    panel->Sound(false);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    // The default of -1 keeps a missing key from passing for a stored 0.
    EXPECT_EQ(engine.store().getInt("SoundPref", -1), 0);
    panel->Sound(true);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);
    panel->ISTraffic(true);
    EXPECT_EQ(engine.store().getInt("", 0), 1);
}

// The left hand is stored as 1 and the right as 0. The text of the chosen side turns black and the
// other white.
TEST_F(SettingsPanelTest, HandLayoutStoresTheChoiceAndMarksIt) {
    panel->LeftHandControlls();
    EXPECT_EQ(engine.store().getInt("Controls", -1), 1);
    EXPECT_TRUE(on(panel->leftControlSelected) && on(panel->leftOnImage));
    EXPECT_FALSE(on(panel->rightControlSelected) || on(panel->rightOnImage));
    EXPECT_EQ(panel->leftText->color, Color::black());
    EXPECT_EQ(panel->rightText->color, Color::white());
    panel->RightHandControlls();
    EXPECT_EQ(engine.store().getInt("Controls", -1), 0);
    EXPECT_TRUE(on(panel->rightControlSelected));
    EXPECT_FALSE(on(panel->leftControlSelected));

    // Any value but 1 is the right hand, marked as such.
    for (int stored : {7, -1, 2}) {
        // Going left first means the marks have to move to the right in each round; otherwise the
        // result of the round before would satisfy the checks.
        panel->LeftHandControlls();
        engine.store().setInt("Controls", stored);
        panel->showHandLayout();
        EXPECT_TRUE(on(panel->rightControlSelected) && on(panel->rightOnImage)) << stored;
        EXPECT_FALSE(on(panel->leftControlSelected) || on(panel->leftOnImage)) << stored;
        EXPECT_EQ(panel->rightText->color, Color::black()) << stored;
    }

    // In gameplay the choice also swaps the control groups themselves, not just the marks.
    panel->inGameplay = true;
    panel->LeftHandControlls();
    EXPECT_TRUE(on(panel->leftControls));
    EXPECT_FALSE(on(panel->rightControls));
}

}  // namespace
