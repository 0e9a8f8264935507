#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "gameplay/RideHud.h"
#include "gameplay/RideRecords.h"
#include "ui/LevelRewards.h"

namespace qf {
class Camera;
class RawImage;
class Slider;
class Text;
class UiImage;
}  // namespace qf
class CountDownTimerScript;

// The gameplay scene's interface controller: coins, the two fuel tanks and the
// out-of-fuel pause, pause and resume, the mission buttons, the marker offer, the
// speed-capture panels, the warning line and floating notifications, the reward
// buttons that go through rewarded videos, scene loading, and the entry points of
// the result screens.
class SettingsPanel;

class CanvasManager : public qf::Component, public RideHud {
public:
    static inline qf::Ref<CanvasManager> instance;
    // Read by the menu scene: open on the garage rather than the main menu.
    static inline bool isGarage = false;

    // Loading.
    qf::Ref<qf::SceneObject> loadingPanel;
    qf::Ref<qf::UiImage> loadingIcon;
    std::shared_ptr<qf::AsyncOperation> asyncLoadLevel;

    // Missions.
    std::vector<qf::Ref<qf::SceneObject>> missionPanel;  // 0 and 1: the offer panels
    qf::Ref<qf::Text> missionText, missionTextGamePlay;
    qf::Ref<qf::SceneObject> missionStatusGamePlay, selectMissionPanel, selectMissionButton;
    qf::Ref<qf::Text> checkpointsCountText;

    // Mission offer of a marker.
    qf::Ref<qf::SceneObject> MissionStartPanel;
    qf::Ref<qf::Text> MissionTitle, MissionReward, MissionTime;

    // Fuel.
    qf::Ref<qf::UiImage> fuelImageScale, fuel2xImageScale, fuelIconImageScale;
    qf::Ref<qf::SceneObject> fuelPanel, fuel2xPanel, DoubleFuelButton, continueFuelButton, Get2xFuelButton,
        continue2xFuelButton;

    // Panels.
    qf::Ref<qf::SceneObject> pauseCancelMissionButton;  // on the pause panel, while a mission runs
    qf::Ref<qf::SceneObject> pausePanel, settingsPanel, rateUsPanel, missionCompletePanel, missionFailedPanel,
        StarsPanel, ParkingImage;

    // Coins.
    qf::Ref<qf::Text> totalScore, totalScoreInBg;
    qf::Ref<qf::SceneObject> scoreInBg;

    // Timer.
    qf::Ref<CountDownTimerScript> timer;
    qf::Ref<qf::SceneObject> timerBg;

    // Speed capture.
    qf::Ref<qf::SceneObject> speedCameraPanel, SpeedCapturePanel;
    qf::Ref<qf::Text> SpeedCaptureRewardText, speedText;
    qf::Ref<qf::RawImage> speedTrackerRawImage;
    qf::Ref<qf::Camera> m_camera;
    float speedToBeCapture = 0;

    // Reward buttons.
    qf::Ref<qf::SceneObject> Claim5xRewardButton, DoubleCoinsButton;
    qf::Ref<qf::Text> DoubleCoinstext;

    // Controls.
    qf::Ref<qf::SceneObject> rightControlSelected, leftControlSelected, rightControls, leftControls;
    std::vector<qf::Ref<qf::SceneObject>> HandBrakeButton, NitroButton;

    // Settings (the settings panel fills these in).
    qf::Ref<qf::Slider> MusicSlider, SoundSlider;
    qf::Ref<SettingsPanel> settings;

    // Messages.
    qf::Ref<qf::SceneObject> WarningPanel;
    qf::Ref<qf::Text> WarningText;
    qf::Template gameplayNotificationTemplate;
    qf::Ref<qf::SceneObject> notificationParent;  // where the copies go

    // Result screens.
    std::vector<qf::Ref<qf::SceneObject>> GameplayCanvas;
    qf::Ref<qf::Text> MissionRewardText, MissionBonusRewardText, MissionTimeRewardtext, MissionTotalRewardText;
    qf::Ref<qf::SceneObject> CompletePanel_NextButton, CompletePanel_ContinueButton, CompletePanel_DoubleRewardButton;
    qf::Ref<qf::SceneObject> FailedPanel_ContinueButton;  // shown in free ride only
    // The completion panel's time line: "Time 0:09.0", "New best!" and the medal earned.
    qf::Ref<qf::Text> CompleteTimeText;
    qf::Ref<qf::SceneObject> NewBestText;
    std::array<qf::Ref<qf::SceneObject>, 3> CompleteMedals;  // gold, silver, bronze
    // The ghost of the level's best ride: its time (0 for none), the difference on
    // the completion panel, and the running one under the timer.
    float ghostTime = 0;
    qf::Ref<qf::Text> GhostDiffText, GhostLiveText;
    // Told of every timed completion (the ghost keeps a ride that set a best).
    std::function<void(const RideRecords::Outcome&)> onRideTimed;
    std::vector<qf::AudioClipPtr> WinSound;

    // Fuel burnt per second of scaled time, in full gauges. A full tank outlasts
    // the longest level's countdown (600 s), so a level never meets the pause.
    float fuelConsumeTime = 1.0f / 900.0f;
    bool isConsume2xFuel = false;
    bool once = false;   // level failure ran
    bool once2 = false;  // completion ran
    // A result sequence (completion or failure) has started: fuel is no longer burnt.
    bool resultStarted = false;

    static constexpr int kPickupReward = 500;
    static constexpr int kClaim5xReward = 2500;

    void onWake() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    // Coins.
    void ShowScoreText();
    void AddScore(int score);

    // Fuel.
    void Goto2xFuelPanel();
    void Get2xFuelAfterWatchVideo();
    void Get2xFuel();

    // Pause and resume.
    void GotoPausePanel();
    void GotoGamePlay();
    void DisableMissionsPanel();
    void BackToPausePanel();
    void GotoSettingsPanel();
    bool paused() const;

    // Mission buttons.
    // What the game manager shows on the ride (RideHud).
    void showTimerBox(bool on) override;
    void showRideButtons(bool handBrake, bool nitro) override;
    void startCareerMission(int level) override;
    void offerMissionList() override;
    void hideCoinTotal() override;
    void showMissionOffer(const std::string* missionText) override;
    bool missionStripShown() const override;
    void missionAccepted(bool checkpointCounter, int panel) override;
    void missionCancelled() override;

    void SelectMission();
    void SelectMission(int missionNum);
    void AcceptMission();
    void CancelMission();
    // The pause panel's "Cancel mission" (shown while a mission runs): the panel
    // closes and the mission ends as the offer's Cancel would end it.
    void CancelMissionFromPause();
    void RestartMission();
    void StartMissionButtonFn();
    void EnableDisableSelectMissionButton(bool on);
    // A mission was accepted or restarted: its completion pays and shows its panel,
    // even after an earlier mission of this ride completed.
    void ClearMissionCompletionGuard() override;

    // Rewarded videos and the rewards they pay.
    void OnClickFreeCoinsOnWatchVideo();
    void Claim5xButtonFn();
    void AddDoubleScore();
    void ShowDoubleScore();
    void SpeedCaptureDoubleRewardButtonFn();
    void SpeedCaptureNoThanksButtonFn();
    void OnEnableSpeedCapturePanel() override;
    void OnDisableSpeedCapturePanel() override;
    // The speed-capture reward panel closes and play goes on; `paid` pays the
    // capture reward a second time (the double-reward video was watched).
    void CloseSpeedCapture(bool paid);

    // Messages: the self-hiding warning line, and a floating notification.
    void ShowWarning(const std::string& text);

    // ---- analytics (CanvasManagerAnalytics.cpp, ui/AnalyticsEvents)
    void ButtonClick(const std::string& button);
    void OneParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1);
    void TwoParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1,
                               const std::string& name2, const std::string& value2);
    void AnalyticsEvenetClick(const std::string& name);
    // ---- the yes/no rate panel
    void YesToRate();
    void NotToRate();
    void ShowNotification(const std::string& text);

    // Result screens (CanvasManagerResults.cpp).
    void LevelComplete();
    void Complete();
    void AfterPark();
    void OnLevelComplete();
    void LevelFailed();
    void Failed();
    void MissionComplete();
    void MissionFailed();
    void PlayWinSound();
    void LevelCompleteEnableButtons();
    void Get2xCoins();
    void NextMissionButtonFn();
    void ContinueToGamePlay();
    void ContinueFromFailedMenu();
    // A completed level or career mission: its time against the best (CanvasManagerRecords.cpp).
    void recordRideTime();

    // Scene changes.
    void LoadGameplay();
    void GotoHome();
    void GotoGarage();
    void RestartScene();
    bool loading() const { return loading_; }

private:
    void startOutOfFuel();
    qf::Routine refillFuel();
    qf::Routine speedFlash();
    qf::Routine loadScene(std::string name);
    qf::Routine failedPanelLater();
    qf::Routine afterParkRoutine();
    qf::Routine missionCompleteRoutine();
    qf::Routine missionFailedRoutine();
    int grantReward(LevelRewards::Source source, float max);
    void advanceProgress();
    void switchControlsOff();
    void showFailedPanel();
    void continueInFreeRide();
    bool rideIsALevel() const;
    void requestRewardedVideo(int rewardId);
    void showBanner();
    void showInterstitial();
    void buttonSound();
    void setTimeScale(float s);
    void stopTimer();
    void hideGameplayCanvas();
    // Brakes the bike and pulls the camera back on real time; `stopped` runs when the bike stands.
    void stopBike(std::function<void()> stopped);
    void applyDetailToScenery();

    bool loading_ = false;
    bool levelEnded_ = false;    // a level completed or failed: no way back to riding
    bool levelCompleted_ = false;
    bool missionResult_ = false; // a mission result panel is open
    int missionRun_ = 0;         // counts accepts and restarts
};
