/*
 * Carries the settings controls to the stored values and to what they act on: the app services,
 * the audio and the scene's small objects. Handlers mostly store a value, apply it and then set
 * the marks, in places reading it back so that the display matches what was kept. In several
 * handlers inGameplay picks which marks are driven; there, volume changes leave the music source
 * alone and quality buttons leave the resolution alone.
 */
#include "ui/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "platform/AppServices.h"
#include "ui/GarageUI.h"
#include "ui/IsHighEnd.h"

using namespace qf;

namespace {

KeyValueStore& store() { return Engine::current().store(); }

void setActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}

void setSlider(const Ref<Slider>& s, float v) {
    // Moved without notifying, so that showing a stored volume is not taken for the player
    // dragging the slider.
    if (Slider* slider = s.get()) slider->setValueWithoutNotify(v);
}

// The stored volume after a step, kept within 0..1.
float stepped(float v, float step) { return std::clamp(v + step, 0.0f, 1.0f); }

}  // namespace

// The bounds are tested in rising order, so each line covers what the ones above let through: 4096
// MB passes the first two and gets quality 2, details on, 30 frames per second and 0.65 of the
// resolution. A size of 0 or less lands in the lowest preset.
SettingsPanel::Preset SettingsPanel::presetFor(int mb) {
    if (mb <= 2047) return {0, false, 30, 0.45f};
    if (mb <= 3071) return {1, false, 30, 0.55f};
    if (mb <= 6143) return {2, true, 30, 0.65f};
    return {3, true, 60, 0.75f};
}

float SettingsPanel::qualityResolutionFactor(int level) {
    switch (level) {
        case 0: return 0.5f;
        case 1: return 0.6f;
        case 2: return 0.7f;
        case 3: return 0.8f;
        default: return 0;
    }
}

// Levels 2 and 3 are the same to the engine; they differ in the stored level and in the resolution
// factor, 0.7 against 0.8.
int SettingsPanel::engineQualityLevel(int level) { return level == 3 ? 2 : level; }

// ---------------------------------------------------------------- quality and detail

void SettingsPanel::QualityButtonFn(int level) {
    // The gameplay marks work in reverse: all three "unselected" images go on, then the chosen
    // level's goes off. A level outside 0..2 leaves all three on and stores nothing.
    if (inGameplay) {
        for (auto* o : {&LowButtonUnSelectedImage, &MediumButtonUnSelectedImage, &HighButtonUnSelectedImage})
            setActive(*o, true);
        if (level < 0 || level > 2) return;
        GarageUI::setGameQualityLevel(level);
        AppServices::current().setQualityLevel(level);
        const Ref<SceneObject>* chosen[] = {&LowButtonUnSelectedImage, &MediumButtonUnSelectedImage,
                                            &HighButtonUnSelectedImage};
        setActive(*chosen[level], false);
        return;
    }
    for (auto* o : {&LowActiveObject, &MediumActiveObject, &HighActiveObject}) setActive(*o, false);
    // Has to come before the calls below: an outside level would get the factor 0, a request for a
    // 0 by 0 resolution, and would index past the highlights. Level 3 is valid here and shares the
    // High highlight.
    if (level < 0 || level > 3) return;
    requestScaledResolution(qualityResolutionFactor(level));
    GarageUI::setGameQualityLevel(level);
    AppServices::current().setQualityLevel(engineQualityLevel(level));
    const Ref<SceneObject>* highlight[] = {&LowActiveObject, &MediumActiveObject, &HighActiveObject,
                                           &HighActiveObject};
    setActive(*highlight[level], true);
}

void SettingsPanel::ChooseQuality(int level) {
    // Tested here as well, so that a level out of range neither touches the marks nor sets
    // QualityChosen, which would make applyDevicePreset hold back its quality from then on.
    if (level < 0 || level > (inGameplay ? 2 : 3)) return;
    store().setInt("QualityChosen", 1);
    QualityButtonFn(level);
}

bool SettingsPanel::qualityChosen() { return store().getInt("QualityChosen", 0) == 1; }

void SettingsPanel::QualityLevel(int level) {
    GarageUI::setGameQualityLevel(level);
    AppServices::current().setQualityLevel(level);
    for (auto* o : {&LowActiveObject, &MediumActiveObject, &HighActiveObject}) setActive(*o, false);
    const Ref<SceneObject>* highlight[] = {&LowActiveObject, &MediumActiveObject, &HighActiveObject};
    // The range test guards the lookup; for other levels all three highlights stay off.
    if (level >= 0 && level <= 2) setActive(*highlight[level], true);
}

void SettingsPanel::DetailsButtonFn(bool on) {
    GarageUI::setIsHighEnd(on);
    // The gameplay images mark the button that is not chosen, so their states are the opposite of
    // the menu's.
    if (inGameplay) {
        setActive(OnButtonUnSelectedImage, !on);
        setActive(OffButtonUnSelectedImage, on);
    } else {
        setActive(EnvironmentDetailOnActiveObject, on);
        setActive(EnvironmentDetailOffActiveObject, !on);
    }
    // Applies the change at once to the objects of a running scene. Without a GameManager only the
    // stored flag and the marks change.
    if (GameManager* gm = GameManager::instance.get())
        for (auto& o : gm->SmallObjects)
            if (SceneObject* s = o.get())
                if (IsHighEnd* d = s->component<IsHighEnd>()) d->SetQuality(on);
}

void SettingsPanel::ISTraffic(bool on) { GarageUI::setIsTraffic(on); }

void SettingsPanel::FrameRateFn(int fps) {
    GarageUI::setFrameRate(fps);
    // Compared with the value read back and not with fps, so the mark shows what was kept. If that
    // is none of the three rates, no button is marked.
    const int chosen = GarageUI::FrameRate();
    const int rates[] = {30, 60, 0};
    for (int i = 0; i < 3; ++i)
        if (SceneObject* m = frameRateMarks[i].get()) m->setActive(rates[i] == chosen);
}

void SettingsPanel::OnScreenControlsFn(int mode) {
    GarageUI::setOnScreenControls(mode);
    for (int i = 0; i < 3; ++i)
        if (SceneObject* m = onScreenControlMarks[i].get()) m->setActive(i == GarageUI::OnScreenControls());
}

void SettingsPanel::requestScaledResolution(float factor) {
    // Scaling starts from the recorded full size and not from the current one, so repeated changes
    // do not add up: 1920 x 1080 at 0.5 asks for 960 x 540 each time.
    int w = store().getInt("OriginalX", 0), h = store().getInt("OriginalY", 0);
    // Without the display's size there is nothing to scale.
    if (w <= 0 || h <= 0) return;
    AppServices::current().requestResolution(int(float(w) * factor), int(float(h) * factor), false);
}

void SettingsPanel::applyDevicePreset() {
    const Preset p = presetFor(AppServices::current().systemMemoryMB());
    // A quality the player chose stays; the preset only stands in until then.
    const bool chosen = qualityChosen();
    if (!chosen) {
        GarageUI::setGameQualityLevel(p.quality);
        GarageUI::setIsHighEnd(p.highEnd);
    }
    // The frame rate is the player's setting on a desktop, not the preset's.
    GarageUI::applyFrameRate();
    if (!store().hasKey("OriginalX") || !store().hasKey("OriginalY")) {
        // The display's full size, recorded once before anything scales it.
        int w = AppServices::current().screenWidth(), h = AppServices::current().screenHeight();
        // The app's screen size is only the fallback for running without a renderer module.
        if (Renderer* r = Engine::current().module<Renderer>()) w = r->displayWidth(), h = r->displayHeight();
        store().setInt("OriginalX", w);
        store().setInt("OriginalY", h);
    }
    // Comes last because it reads the OriginalX and OriginalY recorded above; earlier, a first
    // start would find 0 for both and request nothing.
    if (!chosen) requestScaledResolution(p.resolutionScale);
}

// ---------------------------------------------------------------- audio

void SettingsPanel::applyMusicVolume(float v) {
    if (AudioSource* m = musicSource.get()) m->setVolume(v);
}

void SettingsPanel::applySoundVolume(float v) { AudioListener::setVolume(v); }

void SettingsPanel::loadVolumes() {
    if (!inGameplay) applyMusicVolume(GarageUI::musicVolume());
    applySoundVolume(GarageUI::sfxVolume());
    showVolumeBlocks();
}

// Switching on brings back the stored volume, the one the slider shows.
void SettingsPanel::Music(bool on) {
    GarageUI::setMusicPref(on);
    // Switching off silences the source but leaves the stored volume as it is, which is what lets
    // switching on restore it.
    applyMusicVolume(on ? GarageUI::musicVolume() : 0.0f);
    setActive(MusicOnObject, on);
    setActive(MusicOffObject, !on);
}

void SettingsPanel::Sound(bool on) {
    GarageUI::setSoundPref(on);
    applySoundVolume(on ? GarageUI::sfxVolume() : 0.0f);
    setActive(SoundOnObject, on);
    setActive(SoundOffObject, !on);
}

// Dragging a slider lights as many blocks as it reaches.
void SettingsPanel::ChangeMusic(float value) {
    GarageUI::setMusicVolume(value);
    if (!inGameplay) applyMusicVolume(value);
    // The slider is not set here, as it supplied the value; the step buttons go through
    // showMusicVolume, which moves slider and blocks together.
    const int lit = litBlocks(value, musicVolumeBlocks.size());
    for (size_t i = 0; i < musicVolumeBlocks.size(); ++i) setActive(musicVolumeBlocks[i], int(i) < lit);
    GarageUI::currentMusicVolumeBlock = lit;
}

void SettingsPanel::ChangeSound(float value) {
    GarageUI::setSfxVolume(value);
    applySoundVolume(value);
    const int lit = litBlocks(value, SFXVolumeBlocks.size());
    for (size_t i = 0; i < SFXVolumeBlocks.size(); ++i) setActive(SFXVolumeBlocks[i], int(i) < lit);
    GarageUI::currentSFXVolumeBlock = lit;
}

// One step of the blocks' display; the blocks light as far as the stored value reaches.
float SettingsPanel::volumeStep(const std::vector<qf::Ref<qf::SceneObject>>& blocks) {
    // One step is worth one block: ten blocks give 0.1, four give 0.25. Without blocks the fixed
    // 0.1 keeps the step finite.
    return blocks.empty() ? 0.1f : 1.0f / float(blocks.size());
}

// Rounds to the nearest block: of ten, 0.34 lights 3 and 0.36 lights 4, while 0.04 lights none
// although it is not silent. Rounding also absorbs the small float errors of repeated steps, which
// truncation could turn into a missing block.
int SettingsPanel::litBlocks(float volume, size_t blocks) {
    return std::clamp(int(std::lround(std::clamp(volume, 0.0f, 1.0f) * float(blocks))), 0, int(blocks));
}

void SettingsPanel::showMusicVolume() {
    const float v = GarageUI::musicVolume();
    setSlider(MusicSlider, v);
    const int lit = litBlocks(v, musicVolumeBlocks.size());
    for (size_t i = 0; i < musicVolumeBlocks.size(); ++i) setActive(musicVolumeBlocks[i], int(i) < lit);
    GarageUI::currentMusicVolumeBlock = lit;
}

void SettingsPanel::showSoundVolume() {
    const float v = GarageUI::sfxVolume();
    setSlider(SoundSlider, v);
    const int lit = litBlocks(v, SFXVolumeBlocks.size());
    for (size_t i = 0; i < SFXVolumeBlocks.size(); ++i) setActive(SFXVolumeBlocks[i], int(i) < lit);
    GarageUI::currentSFXVolumeBlock = lit;
}

void SettingsPanel::stepMusic(float step) {
    // The step starts from the stored volume, not from the lit blocks: after a slider value of
    // 0.34, one step up with ten blocks gives 0.44 and lights 4.
    const float v = stepped(GarageUI::musicVolume(), step);
    GarageUI::setMusicVolume(v);
    if (!inGameplay) applyMusicVolume(v);
    showMusicVolume();
}

void SettingsPanel::stepSound(float step) {
    const float v = stepped(GarageUI::sfxVolume(), step);
    GarageUI::setSfxVolume(v);
    applySoundVolume(v);
    showSoundVolume();
}

void SettingsPanel::IncreaseMusicVolume() { stepMusic(volumeStep(musicVolumeBlocks)); }
void SettingsPanel::DecreaseMusicVolume() { stepMusic(-volumeStep(musicVolumeBlocks)); }
void SettingsPanel::IncreaseSFXVolume() { stepSound(volumeStep(SFXVolumeBlocks)); }
void SettingsPanel::DecreaseSFXVolume() { stepSound(-volumeStep(SFXVolumeBlocks)); }

void SettingsPanel::showVolumeBlocks() {
    showMusicVolume();
    showSoundVolume();
}

// ---------------------------------------------------------------- hand layout

void SettingsPanel::setControls(int controls) {
    // Only 1 is the left hand: any other stored value rides right-handed.
    const bool right = controls != 1;
    setActive(rightControlSelected, right);
    setActive(leftControlSelected, !right);
    // The selected marks above are common to both panels. Gameplay then swaps the control layouts
    // and leaves before the menu's images and labels.
    if (inGameplay) {
        setActive(rightControls, right);
        setActive(leftControls, !right);
        return;
    }
    setActive(rightOnImage, right);
    setActive(leftOnImage, !right);
    if (Text* t = rightText.get()) t->color = right ? Color::black() : Color::white();
    if (Text* t = leftText.get()) t->color = right ? Color::white() : Color::black();
}

// A missing key reads as 0, the right hand. This only shows the layout; the two functions below
// write it.
void SettingsPanel::showHandLayout() { setControls(store().getInt("Controls", 0)); }

void SettingsPanel::RightHandControlls() {
    store().setInt("Controls", 0);
    setControls(0);
}

void SettingsPanel::LeftHandControlls() {
    store().setInt("Controls", 1);
    setControls(1);
}
