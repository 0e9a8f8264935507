#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class AudioSource;
class Slider;
class Text;
}  // namespace qf

// The settings controls, shared by the menu's settings panel and the gameplay
// scene's (reached from pause): quality, environment detail, music and sound
// switches, volume sliders, the ten-block stepped volumes and the hand layout.
// Every field is optional; an absent object skips its step. The two scenes
// differ where `inGameplay` says: the menu scales the render resolution with the
// quality and plays the music itself, the gameplay panel switches the touch
// control layouts and marks the quality buttons that are not chosen.
class SettingsPanel : public qf::Component {
public:
    // The device preset the menu applies at each start, by system memory.
    struct Preset {
        int quality;
        bool highEnd;
        int frameRate;
        float resolutionScale;
    };
    static Preset presetFor(int memoryMB);
    // Render resolution factor of a quality level; 0 for a level outside 0..3.
    static float qualityResolutionFactor(int level);
    // The engine's quality level of a stored level (3 uses the engine's 2).
    static int engineQualityLevel(int level);

    bool inGameplay = false;

    // Menu.
    qf::Ref<qf::SceneObject> LowActiveObject, MediumActiveObject, HighActiveObject;
    qf::Ref<qf::SceneObject> EnvironmentDetailOnActiveObject, EnvironmentDetailOffActiveObject;
    qf::Ref<qf::SceneObject> MusicOnObject, MusicOffObject, SoundOnObject, SoundOffObject;
    qf::Ref<qf::AudioSource> musicSource;
    qf::Ref<qf::SceneObject> rightOnImage, leftOnImage;
    qf::Ref<qf::Text> rightText, leftText;
    // Gameplay.
    qf::Ref<qf::SceneObject> LowButtonUnSelectedImage, MediumButtonUnSelectedImage, HighButtonUnSelectedImage;
    qf::Ref<qf::SceneObject> OnButtonUnSelectedImage, OffButtonUnSelectedImage;
    qf::Ref<qf::SceneObject> rightControls, leftControls;
    // Both.
    std::vector<qf::Ref<qf::SceneObject>> musicVolumeBlocks, SFXVolumeBlocks;
    qf::Ref<qf::Slider> MusicSlider, SoundSlider;
    qf::Ref<qf::SceneObject> rightControlSelected, leftControlSelected;

    // ---- operations of the panel's buttons and sliders
    void QualityButtonFn(int level);
    // A quality button pressed by the player: the choice is kept over the device
    // preset at later menu starts ("QualityChosen" = 1).
    void ChooseQuality(int level);
    static bool qualityChosen();
    void QualityLevel(int level);
    void DetailsButtonFn(bool on);
    void EnvironmentDetail(bool on) { DetailsButtonFn(on); }
    void ISTraffic(bool on);
    // "On-screen controls: auto / always / never"; marks the chosen button.
    void OnScreenControlsFn(int mode);
    qf::Ref<qf::SceneObject> onScreenControlMarks[3];
    // "Frame rate: 30 / 60 / display"; marks the chosen button.
    void FrameRateFn(int fps);
    qf::Ref<qf::SceneObject> frameRateMarks[3];
    void Music(bool on);
    void Sound(bool on);
    void ChangeMusic(float value);
    void ChangeSound(float value);
    void IncreaseMusicVolume();
    void DecreaseMusicVolume();
    void IncreaseSFXVolume();
    void DecreaseSFXVolume();
    void RightHandControlls();
    void LeftHandControlls();

    // Both sliders at the stored volumes and as many blocks lit as they reach.
    void showVolumeBlocks();
    // How many of `blocks` a volume lights (nearest; 0..blocks).
    static int litBlocks(float volume, size_t blocks);
    // The hand layout marks from the stored "Controls" (1 left, anything else right).
    void showHandLayout();
    // Sliders and volumes from the stored values (menu start, gameplay start).
    void loadVolumes();

    // The menu start's device preset: quality, detail, frame rate and resolution.
    void applyDevicePreset();

private:
    static float volumeStep(const std::vector<qf::Ref<qf::SceneObject>>& blocks);
    void showMusicVolume();
    void showSoundVolume();
    void stepMusic(float step);
    void stepSound(float step);
    void setControls(int controls);
    void applyMusicVolume(float v);
    void applySoundVolume(float v);
    void requestScaledResolution(float factor);
};
