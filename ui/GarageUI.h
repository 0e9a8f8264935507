#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace qf {
class AudioClip;
class AudioSource;
class ScrollView;
class Text;
class UiImage;
struct AsyncOperation;
}  // namespace qf

class AutoDisable;
class MissionButton;
class SettingsPanel;

// The menu scene's controller: first-run set-up, the loading screen and the panel
// navigation (main menu, garage, mode and level selection, settings, daily bonus,
// wheel, exit). Its statics are the player profile: each accessor reads or writes
// the engine's store at once, nothing is cached.
class GarageUI : public qf::Component {
public:
    static inline qf::Ref<GarageUI> Instance;

    static constexpr int CareerModeTotalLevels = 14;
    static constexpr int ParkingModeTotalLevels = 25;
    static constexpr int ImpossibleTracksModeTotalLevels = 10;
    // Lit blocks of the stepped volume displays; not stored.
    static inline int currentMusicVolumeBlock = 10;
    static inline int currentSFXVolumeBlock = 10;

    // ---- scene data
    qf::Ref<qf::SceneObject> mainMenuPanel, garagepanel, settingsPanel, dailyBonusPanel, exitPanel,
        ModeSelectionPanel, LevelSelectionPanel, SpinPanel, loadingPanel, RateUsPanel;
    qf::Ref<qf::SceneObject> score;
    // The reward wheel's prize panel and the picture of the segment won (monetisation/SpinWheel).
    qf::Ref<qf::SceneObject> SpinRewardGivenPanel;
    qf::Ref<qf::UiImage> CurrentRewardImage;
    qf::Ref<qf::Text> scoreText;
    qf::Ref<qf::UiImage> loadingIcon;
    std::shared_ptr<qf::AsyncOperation> asyncLoadLevel;
    bool isStart = true;

    qf::Ref<qf::UiImage> CareerModeFillBar, ParkingModeFillBar, ImpossibleTracksModeProgressFillBar;
    qf::Ref<qf::Text> CareerModePercentText, ParkingModePercentText, ImpossibleTracksModeProgressPercentText;

    int CurrentMode = 0;
    qf::Ref<qf::ScrollView> levelsScollRect;
    qf::Ref<qf::SceneObject> LevelButtonParent;
    qf::Template LevelButtonTemplate;      // root carries a MissionButton
    qf::Template MissionComingSoonButton;  // a placeholder button
    std::vector<qf::Ref<MissionButton>> AllLevelsButtons;
    qf::Ref<AutoDisable> LevelSelectionFadePanel;

    qf::Ref<qf::SceneObject> garage;  // the 3D garage set
    qf::Ref<qf::SceneObject> purchaseButton, PlayButton, WatchAdToUnlockButton, garageBottomBar;
    qf::Ref<AutoDisable> FadePanel;
    qf::Ref<qf::Text> watchVideoStatus, watchVideoButtonText;
    qf::Ref<qf::SceneObject> BikeSpawnParticle, BikeUpgradeParticle;

    qf::Ref<SettingsPanel> settings;  // the settings panel's controls

    qf::Ref<qf::AudioSource> sfxSource;
    std::shared_ptr<const qf::AudioClip> ButtonClip;
    qf::Ref<AutoDisable> WarningPanel;
    qf::Ref<qf::Text> WarningText;

    // The maker's page that More Games opens.
    std::string moreGamesUrl;

    // ---- lifecycle
    void onWake() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    // ---- navigation (button actions)
    void CloseAllPanels();
    void MainMenu();
    void GotoGaragePanel();
    void GotoModeselectionPanel();
    void GotoLevelSelectionPanel(int mode);
    void PlayMission(int missionNo);
    void Play();
    void GotoSettingsPanel();
    void GotoDailyBonuspanel();
    void GoToSpinPanel();
    void SpinWheelButtonFn();
    void GotoExitPanel();
    void YesQuitTheGame();
    void NotQuit();
    void BackToMainMenu();
    void MoreGames();
    void OnClickFreeCoinsOnWatchVideo();
    void ButtonSound();
    void ShowScoreText();
    void ShowWarning(const std::string& text);

    // ---- rate prompt (GarageUIRate.cpp)
    std::vector<qf::Ref<qf::SceneObject>> SelectedStars;  // the lit stars, in order
    qf::Ref<qf::SceneObject> ThanksText;
    std::vector<qf::Ref<qf::SceneObject>> OtherThanThanksObject;
    qf::Ref<qf::SceneObject> rateUsPanel;  // a plain yes/no question, shown where a scene wires it
    // Once per menu start: from the second launch, every third start asks.
    void RateUsCheck();
    void RateUsStarButton(int n);
    void RateusYesButtonFn();
    void RateusNoButtonFn();
    void MainMenuRateUsButtonFn();
    void RateUs();
    void YesToRate();
    void NotToRate();
    void OpenStorePage();

    // ---- analytics (ui/AnalyticsEvents)
    void ButtonClick(const std::string& button, const std::string& screen);
    void OneParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1);
    void TwoParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1,
                               const std::string& name2, const std::string& value2);
    void AnalyticsEvenetClick(const std::string& name);

    // ---- garage (button actions)
    void SelectBike(int index);
    void NextBike();
    void PreviousBike();
    void PurchaseBike();
    void OnClickWatchVideoToUnlockBike();
    void OnCompleteBikeRewardAd();
    void UpdatePurchaseUI();
    void WatchVideoStatus();
    bool isBikeUnlocked(int index) const;

    // Progress of a mode for its bar: cleared × 100 / count in whole numbers,
    // with the cleared index clamped to the mode's levels.
    static int progressPercent(int cleared, int count);
    // How full a mode bar is: cleared ÷ count, the index read as 0..count.
    static float progressFraction(int cleared, int count);
    // The level count of mode 0, 1 or 2; 0 for any other mode.
    static int levelCount(int mode);

    // ---- profile accessors
    static int CurrentGameMode();
    static void setCurrentGameMode(int mode);
    static int CurrentLevel();
    static void setCurrentLevel(int level);
    // Progress of the mode CurrentGameMode holds at the moment of the call.
    static int TotalLevelCleared();
    static void setTotalLevelCleared(int cleared);
    static int GameQualityLevel();
    static void setGameQualityLevel(int level);
    static bool IsHighEnd();
    static void setIsHighEnd(bool on);
    static bool MusicPref();
    static void setMusicPref(bool on);
    static bool SoundPref();
    static void setSoundPref(bool on);
    static float musicVolume();
    static void setMusicVolume(float volume);
    static float sfxVolume();
    static void setSfxVolume(float volume);
    static bool IsTraffic();
    static void setIsTraffic(bool on);
    // The settings' traffic switch as the city reads it: off only once switched off.
    static bool trafficSwitchedOn();
    // On-screen pedals and steering in a ride: 0 auto (hidden while keys or a pad
    // drive, back at a touch or click), 1 always, 2 never.
    // Frames a second the game asks for: 30, 60 or 0 (the display's own refresh,
    // paced by vertical sync, the desktop's default). applyFrameRate puts it in force.
    static int FrameRate();
    static void setFrameRate(int fps);
    static void applyFrameRate();
    static int OnScreenControls();
    static void setOnScreenControls(int mode);
    static int RateUsCount();
    static void setRateUsCount(int count);
    static int RateUsNoCount();
    static void setRateUsNoCount(int count);
    static int isAlreadyRateUs();
    static void setIsAlreadyRateUs(int value);

    static std::string bikePurchasedKey(int bike);
    static std::string bikeWatchVideoKey(int bike);
    static std::string totalLevelClearedKey(int mode);

    // Bike 0 comes with the game; the others once bought or unlocked.
    static bool isBikeOwned(int bike);
    // Read-modify-write of the coin balance, held within the range of an int.
    static void addCoins(int delta);

    // Start of the menu scene: the one-time defaults of a fresh install, then
    // music and sound switched back on.
    static void runFirstRunInitialisation();
    // The volumes a first start stores.
    static constexpr float kFirstMusicVolume = 0.6f, kFirstSfxVolume = 0.8f;
    // A profile that never opened the menu (a ride started from the command line)
    // has no stored volumes; it gets a first start's, so the sliders show what plays.
    static void storeFirstVolumesIfAbsent();
    // Start of a ride that came before any menu (a ride from the command line): the
    // first start is recorded, so the next menu start keeps what the ride earned. The
    // stored ride and any value already in the profile stay; what is missing gets a
    // first start's value.
    static void runFirstRideInitialisation();

private:
    void refreshGarage();
    void showLevelButton(MissionButton& button, int cleared);
    qf::Routine FocusOnCurrentLevel(qf::Ref<qf::SceneObject> target);
    qf::Routine LoadLevel();
    void startGameplayLoad();
    // Through the ad orchestrator, or the warning line when there is none.
    void requestRewardedVideo(int rewardIndex);
    void setPanel(const qf::Ref<qf::SceneObject>& panel, bool on);
    bool loadingStarted_ = false;
    qf::Routine RateStars(int n);
    qf::RoutineHandle rateRoutine_;
};
