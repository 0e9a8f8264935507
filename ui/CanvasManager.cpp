/*
 * Runs the HUD of the gameplay scene: fuel, pause, mission panels, speed trap and video rewards,
 * messages and scene loads. onFrame burns fuel and answers the Pause button, while the button
 * methods switch panels and hand mission work to GameManager. Video requests go out through
 * AdsManager, and rewards come back through the AdsHooks callbacks installed in onWake. Pausing
 * and running out of fuel stop both the game clock and the audio, and DisableMissionsPanel starts
 * them again. resultStarted halts the fuel burn and keeps the pause panel from opening, and
 * loading_ admits one scene load at a time.
 */
#include "ui/CanvasManager.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/Constants.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/ScreenShotCapture.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "ui/AnalyticsEvents.h"
#include "ui/AutoDisable.h"
#include "ui/GameplayNotification.h"
#include "ui/GarageUI.h"
#include "ui/KeyBindings.h"
#include "ui/IsHighEnd.h"
#include "ui/SettingsPanel.h"

using namespace qf;

namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }

// A missing image reads as 0, so a HUD without the extra fuel bar counts that bar as empty in the
// out-of-fuel test.
float fill(const Ref<UiImage>& i) { return i ? i->fillAmount() : 0.0f; }
void setFill(const Ref<UiImage>& i, float v) {
    if (UiImage* p = i.get()) p->setFillAmount(v);
}
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* p = t.get()) p->text = s;
}

// A profile the menu never set up keeps the scenery on.
bool detailOn() { return !Engine::current().store().hasKey("IsHighEnd") || GarageUI::IsHighEnd(); }

// Takes the 0-based index into allMissions, the same number that SelectMission stores in
// randomMission.
bool missionWithoutTimerBox(int n) { return n == 5 || n == 6 || n == 7; }

// What the ad orchestrator pays into the HUD; each step reaches the live HUD, if any.
void offerRewardsToTheOrchestrator() {
    // Passes a getter instead of a pointer, so the callbacks hold no HUD that a scene change could
    // destroy.
    auto live = [](auto fn) { return AdsHooks::whileLive([] { return CanvasManager::instance.get(); }, fn); };
    AdsHooks::hudWarning = live([](CanvasManager& h, const std::string& t) { h.ShowWarning(t); });
    AdsHooks::hudCoinsChanged = live([](CanvasManager& h) { h.ShowScoreText(); });
    AdsHooks::fuelReward = live([](CanvasManager& h) { h.Get2xFuelAfterWatchVideo(); });
    AdsHooks::doubleReward = live([](CanvasManager& h) {
        h.AddDoubleScore();
        show(h.DoubleCoinsButton, false);
    });
    AdsHooks::speedCaptureClose = live([](CanvasManager& h, bool paid) { h.CloseSpeedCapture(paid); });
    AdsHooks::claim5x = live([](CanvasManager& h) {
        // AddScore turns the coin total on through ShowScoreText, which is why the total is hidden
        // again after it.
        h.AddScore(CanvasManager::kClaim5xReward);
        show(h.Claim5xRewardButton, false);
        showOwner(h.totalScoreInBg, false);
    });
}

}  // namespace

void CanvasManager::onWake() {
    if (!instance) {
        instance = this;
        offerRewardsToTheOrchestrator();
        RideHud::live = []() -> RideHud* { return CanvasManager::instance.get(); };
    }
    GarageUI::applyFrameRate();
}

void CanvasManager::onDestroy() {
    // The hooks stay installed after this. Clearing instance is what makes their lookup come back
    // empty.
    if (instance.get() == this) instance = nullptr;
}

void CanvasManager::onFirstFrame() {
    KeyBindings::apply();
    KeyValueStore& store = Engine::current().store();
    AudioListener::setPause(false);
    // Has to run before the volumes are read below, so that a new profile has values to read.
    GarageUI::storeFirstVolumesIfAbsent();
    AudioListener::setVolume(GarageUI::sfxVolume());
    if (Slider* s = MusicSlider.get()) s->setValue(GarageUI::musicVolume());
    if (Slider* s = SoundSlider.get()) s->setValue(GarageUI::sfxVolume());

    show(scoreInBg, false);
    timer = Engine::current().findObjectOfType<CountDownTimerScript>(true);
    ShowScoreText();

    // Only 1 is the left hand: any other stored value rides right-handed.
    const bool left = store.getInt("Controls", 0) == 1;
    show(rightControlSelected, !left);
    show(leftControlSelected, left);
    show(rightControls, !left);
    show(leftControls, left);

    showBanner();
    showInterstitial();
    // The stored quality and detail on the settings buttons and the scenery.
    if (SettingsPanel* s = settings.get()) {
        s->QualityButtonFn(GarageUI::GameQualityLevel());
        s->DetailsButtonFn(detailOn());
    } else {
        applyDetailToScenery();
    }
    setFill(fuel2xImageScale, 0);
    showOwner(totalScoreInBg, false);
    // A profile that cannot be saved, or was repaired at start, is told on the warning line.
    if (std::string message = store.takePlayerMessage(); !message.empty()) ShowWarning(message);
}

void CanvasManager::onFrame() {
    const Input& in = Engine::current().input();
    // The button toggles. An open pause panel closes; otherwise it opens only while the clock
    // runs, so it cannot come up over the out-of-fuel or speed trap panels, which hold the time
    // scale at 0.
    if (in.buttonDown("Pause")) {
        if (shown(pausePanel))
            GotoGamePlay();
        else if (pausePanel && Time::timeScale() != 0 && !resultStarted && !loading_)
            GotoPausePanel();
    }

    if (resultStarted || !fuelImageScale) return;
    // fuelConsumeTime is the share of a full bar burnt per second: at 0.01 a full bar lasts 100
    // seconds.
    const float burn = fuelConsumeTime * Time::deltaTime();
    if (isConsume2xFuel) {
        setFill(fuel2xImageScale, fill(fuel2xImageScale) - burn);
    } else {
        setFill(fuelImageScale, fill(fuelImageScale) - burn);
        // The exact comparison needs a bar that stops at 0 when the last burn is larger than what
        // is left.
        if (fill(fuelImageScale) == 0 && fill(fuel2xImageScale) == 0) startOutOfFuel();
    }
    // Checked after the burn, so the main bar starts to fall on the frame after the extra one
    // empties.
    if (isConsume2xFuel && fill(fuel2xImageScale) <= 0) isConsume2xFuel = false;
}

// ---------------------------------------------------------------- coins

void CanvasManager::ShowScoreText() {
    const int balance = Engine::current().store().getInt(Constants::TotalScore, 0);
    // Switches the total on as a side effect. A caller that wants it hidden must hide it after
    // this call, as onFirstFrame and CloseSpeedCapture do.
    showOwner(totalScoreInBg, true);
    const std::string text = format::money(balance);
    setText(totalScore, text);
    setText(totalScoreInBg, text);
}

void CanvasManager::AddScore(int score) {
    // The coins go in first, because ShowScoreText reads the balance back from the store.
    GarageUI::addCoins(score);
    ShowScoreText();
}

// ---------------------------------------------------------------- fuel

void CanvasManager::startOutOfFuel() {
    // refillFuel loops only while this icon is below 1, so it has to start empty.
    setFill(fuelIconImageScale, 0);
    show(fuelPanel, true);
    show(DoubleFuelButton, true);
    show(scoreInBg, true);
    // Both buttons stay hidden until refillFuel has finished and shows them again.
    show(Get2xFuelButton, false);
    show(continueFuelButton, false);
    isConsume2xFuel = false;
    startRoutine(refillFuel());
}

Routine CanvasManager::refillFuel() {
    setTimeScale(0);
    AudioListener::setPause(true);
    // Counted in steps, so twenty steps of 0.05 reach exactly 1.
    constexpr int kSteps = 20;
    for (int step = 1; fill(fuelIconImageScale) < 1 && step <= kSteps; ++step) {
        setFill(fuelIconImageScale, float(step) / kSteps);
        // The tank is filled on the first step and not at the end. Otherwise onFrame would still
        // find it empty on the next frame and start a second refill.
        setFill(fuelImageScale, 1);
        // Waits in real time, since the time scale is 0 and a wait in game time would not end. The
        // twenty steps take about one second.
        co_await wait::realSeconds(0.05f);
    }
    show(continueFuelButton, true);
    show(Get2xFuelButton, true);
}

void CanvasManager::Goto2xFuelPanel() { requestRewardedVideo(3); }

void CanvasManager::Get2xFuelAfterWatchVideo() {
    show(DoubleFuelButton, false);
    setFill(fuel2xImageScale, 1);
    // From here onFrame burns the extra bar alone and leaves the main one untouched until the
    // extra one is empty.
    isConsume2xFuel = true;
}

void CanvasManager::Get2xFuel() { show(continue2xFuelButton, false); }

// ---------------------------------------------------------------- pause

bool CanvasManager::paused() const { return shown(pausePanel); }

void CanvasManager::GotoPausePanel() {
    setTimeScale(0);
    AudioListener::setPause(true);
    GameManager* gm = GameManager::instance.get();
    show(pauseCancelMissionButton, gm && gm->missionInProgress);
    show(pausePanel, true);
    show(scoreInBg, true);
    ShowScoreText();
}

void CanvasManager::DisableMissionsPanel() {
    setTimeScale(1);
    AudioListener::setPause(false);
    for (auto* o : {&scoreInBg, &fuelPanel, &pausePanel, &settingsPanel, &fuel2xPanel, &missionCompletePanel,
                    &missionFailedPanel, &selectMissionPanel})
        show(*o, false);
    GameManager* gm = GameManager::instance.get();
    const bool inProgress = gm && gm->missionInProgress;
    // The flag is cleared only when no mission runs and neither of the first two offer panels is
    // open, so an offer still on screen keeps it. A missing panel counts as not shown.
    if (gm && !inProgress && !shown(missionPanel.size() > 0 ? missionPanel[0] : Ref<SceneObject>{}) &&
        !shown(missionPanel.size() > 1 ? missionPanel[1] : Ref<SceneObject>{}))
        gm->isEnableViaButton = false;
    // The mission countdown resumes here only for a running mission.
    if (inProgress)
        if (CountDownTimerScript* t = timer.get()) t->isTimeStart = true;
}

void CanvasManager::GotoGamePlay() {
    DisableMissionsPanel();
    showOwner(totalScoreInBg, false);
    show(missionStatusGamePlay, false);
    missionResult_ = false;
    // Falls back to levelEnded_ and not to false: once the level has ended, closing a panel must
    // not bring back the fuel burn or the Pause button.
    resultStarted = levelEnded_;
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->missionInProgress) {
        show(timerBg, true);
        show(missionStatusGamePlay, true);
    }
    applyDetailToScenery();
    showInterstitial();
}

void CanvasManager::GotoSettingsPanel() {
    show(pausePanel, false);
    if (SettingsPanel* s = settings.get()) s->showVolumeBlocks();
    show(settingsPanel, true);
    show(scoreInBg, true);
    ShowScoreText();
}

// Neither this nor GotoSettingsPanel touches the clock or the audio, so the game stays stopped
// while the player moves between the two panels.
void CanvasManager::BackToPausePanel() {
    show(settingsPanel, false);
    show(pausePanel, true);
}

// ---------------------------------------------------------------- missions

void CanvasManager::SelectMission() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // DisableMissionsPanel clears this again if the player closes the list without a mission or an
    // offer.
    gm->isEnableViaButton = true;
    if (!gm->missionInProgress) {
        show(selectMissionPanel, true);
        show(scoreInBg, true);
    }
}

void CanvasManager::SelectMission(int missionNum) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || missionNum < 0 || missionNum >= int(gm->allMissions.size())) return;
    // A mission finished earlier is marked incomplete so that it can be played again.
    gm->allMissions[size_t(missionNum)].isMissionComplete = false;
    show(selectMissionPanel, false);
    // EnableViaButton takes no argument, so the choice travels in randomMission and must be set
    // before the call.
    gm->randomMission = missionNum;
    gm->EnableViaButton();
}

void CanvasManager::AcceptMission() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    show(missionStatusGamePlay, true);
    if (!missionWithoutTimerBox(gm->randomMission)) show(timerBg, true);
    // Opens the completion guard before GameManager accepts, so the new mission does not start
    // with the guard of the last one.
    ClearMissionCompletionGuard();
    gm->AcceptMission();
}

void CanvasManager::CancelMission() {
    setTimeScale(1);
    AudioListener::setPause(false);
    show(timerBg, false);
    show(missionFailedPanel, false);
    show(selectMissionButton, true);
    show(missionStatusGamePlay, false);
    missionResult_ = false;
    // As in GotoGamePlay, cancelling after the level has ended keeps the HUD in its finished
    // state.
    resultStarted = levelEnded_;
    if (GameManager* gm = GameManager::instance.get()) gm->CancelMission();
}

// Closes the panels itself and leaves restarting the clock and audio to CancelMission.
void CanvasManager::CancelMissionFromPause() {
    show(pausePanel, false);
    show(settingsPanel, false);
    show(scoreInBg, false);
    showOwner(totalScoreInBg, false);
    CancelMission();
}

void CanvasManager::RestartMission() {
    setTimeScale(1);
    LoadGameplay();
}

void CanvasManager::StartMissionButtonFn() {
    buttonSound();
    CollisionInfo::commitOffer();
    // A static member, so it outlives this scene and is still set when the gameplay scene loads
    // again.
    GameManager::isCareerMode = true;
    LoadGameplay();
}

void CanvasManager::EnableDisableSelectMissionButton(bool on) { show(selectMissionButton, on); }

void CanvasManager::ClearMissionCompletionGuard() {
    // Free ride offers mission after mission: each one started may complete again.
    // A level's own completion keeps its guard.
    if (levelEnded_) return;
    once2 = false;
    ++missionRun_;
}

// ---------------------------------------------------------------- rewarded videos

void CanvasManager::requestRewardedVideo(int rewardId) {
    // The ad orchestrator pays after a completed view; without it no video can be shown.
    if (AdsManager* ads = AdsManager::instance.get()) {
        // ShowRewardedVideo takes no argument, so the reward id has to be in place before it is
        // called.
        ads->rewardIndex = rewardId;
        ads->ShowRewardedVideo();
        return;
    }
    ShowWarning(AdsManager::kNoVideoText);
    // Id 6 is requested from the speed capture panel, while the clock stands at 0. With no video
    // to follow, the panel is closed unpaid here, or the ride would stay frozen.
    if (rewardId == 6) CloseSpeedCapture(false);
}

void CanvasManager::CloseSpeedCapture(bool paid) {
    setTimeScale(1);
    showOwner(totalScoreInBg, false);
    AudioListener::setPause(false);
    show(SpeedCapturePanel, false);
    // OnDisableSpeedCapturePanel has already paid this amount once, so paying it again doubles it:
    // a 4000 trap brings 8000 in all.
    if (paid) AddScore(GameManager::speedCaptureReward);
    // AddScore has switched the total back on, hence the second hide.
    showOwner(totalScoreInBg, false);
}

void CanvasManager::showBanner() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner();
}
void CanvasManager::showInterstitial() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitial();
}

void CanvasManager::OnClickFreeCoinsOnWatchVideo() { requestRewardedVideo(1); }

void CanvasManager::Claim5xButtonFn() {
    buttonSound();
    requestRewardedVideo(8);
}

void CanvasManager::AddDoubleScore() { ShowDoubleScore(); }

void CanvasManager::ShowDoubleScore() {
    // The text shows twice the reward while the balance grows by one more share: with a reward of
    // 500 it reads "1000 Coins" and 500 is added here.
    setText(MissionTotalRewardText, std::to_string(GameManager::levelCompleteReward * 2) + " Coins");
    AddScore(GameManager::levelCompleteReward);
}

void CanvasManager::SpeedCaptureDoubleRewardButtonFn() {
    // The audio runs only for the click, which a paused listener would silence. It is paused again
    // until CloseSpeedCapture.
    AudioListener::setPause(false);
    buttonSound();
    AudioListener::setPause(true);
    showOwner(totalScoreInBg, false);
    requestRewardedVideo(6);
}

void CanvasManager::SpeedCaptureNoThanksButtonFn() {
    setTimeScale(1);
    AudioListener::setPause(false);
    showOwner(totalScoreInBg, false);
    // Played after the unpause so that the click is heard. The single reward paid when the panel
    // opened stays with the player.
    buttonSound();
    show(SpeedCapturePanel, false);
}

void CanvasManager::OnEnableSpeedCapturePanel() {
    AnalyticsEvents::speedCapture();
    if (Camera* cam = m_camera.get())
        if (auto* shot = cam->object().component<ScreenShotCapture>()) shot->CaptureWithCamera();
    show(speedCameraPanel, true);
    setTimeScale(0);
    startRoutine(speedFlash());
}

Routine CanvasManager::speedFlash() {
    // Real seconds, because OnEnableSpeedCapturePanel has just stopped the clock.
    co_await wait::realSeconds(1.2f);
    if (GameManager* gm = GameManager::instance.get())
        gm->TurnOffSpeedCaptureCam();
    else
        OnDisableSpeedCapturePanel();
}

void CanvasManager::OnDisableSpeedCapturePanel() {
    show(speedCameraPanel, false);
    show(SpeedCapturePanel, true);
    int reward = 0;
    if (speedToBeCapture == 100) reward = 2000;
    else if (speedToBeCapture == 120) reward = 4000;
    else if (speedToBeCapture == 140) reward = 6000;
    // Another threshold pays nothing, and says so rather than keep the last trap's text.
    setText(SpeedCaptureRewardText, std::to_string(reward) + " Coins");
    // Kept in a static for CloseSpeedCapture, which pays the same amount again after a completed
    // video. A threshold of 120 stores 4000 and one of 110 stores 0.
    GameManager::speedCaptureReward = reward;
    if (reward > 0) AddScore(reward);
}

// ---------------------------------------------------------------- messages

void CanvasManager::ShowWarning(const std::string& text) {
    setText(WarningText, text);
    SceneObject* panel = WarningPanel.get();
    if (!panel) return;
    if (auto* a = panel->component<AutoDisable>()) {
        a->restart();
    } else {
        // Switching off and on makes the panel's components run their enable step again even if it
        // was already showing.
        panel->setActive(false);
        panel->setActive(true);
    }
}

void CanvasManager::ShowNotification(const std::string& text) {
    if (!gameplayNotificationTemplate) return;
    // Without a set parent, the notification goes under this manager's own object.
    SceneObject* parent = notificationParent ? notificationParent.get() : &object();
    SceneObject& made = instantiate(gameplayNotificationTemplate, parent);
    made.setActive(true);
    if (auto* n = made.componentInChildren<GameplayNotification>(true)) setText(n->NotificationDescriptionText, text);
}

// ---------------------------------------------------------------- scene changes

Routine CanvasManager::loadScene(std::string name) {
    asyncLoadLevel = Engine::current().loadSceneAsync(name);
    if (!asyncLoadLevel) {
        // The scene is not there: no load, the ride stays as it is.
        show(loadingPanel, false);
        // Lets the load buttons work again. After a load that did start, nothing here clears the
        // flag.
        loading_ = false;
        co_return;
    }
    while (!asyncLoadLevel->isDone) {
        setFill(loadingIcon, std::clamp(asyncLoadLevel->progress, 0.0f, 1.0f));
        show(loadingPanel, true);
        co_await wait::nextFrame();
    }
}

void CanvasManager::LoadGameplay() {
    if (loading_) return;
    // Set before the routine starts, since loadScene clears it when the scene is not there.
    // Setting it afterwards could undo that and block later loads.
    loading_ = true;
    startRoutine(loadScene("City 1"));
}

void CanvasManager::GotoHome() {
    if (loading_) return;
    isGarage = false;
    loading_ = true;
    startRoutine(loadScene("Garage 1"));
}

// Loads the same scene as GotoHome; the value of isGarage is the only difference between the two.
void CanvasManager::GotoGarage() {
    if (loading_) return;
    isGarage = true;
    loading_ = true;
    startRoutine(loadScene("Garage 1"));
}

void CanvasManager::RestartScene() {
    // The guard stands before the event, so a second press during a load is not counted as another
    // restart.
    if (loading_) return;
    AnalyticsEvents::gameplayButtonClick("Restart Game");
    show(scoreInBg, false);
    showOwner(totalScoreInBg, false);
    setFill(loadingIcon, 0);
    setTimeScale(1);
    loading_ = true;
    startRoutine(loadScene("City 1"));
}

// ---------------------------------------------------------------- helpers

void CanvasManager::buttonSound() {
    if (GameManager* gm = GameManager::instance.get()) gm->UIButtonSound();
}

void CanvasManager::setTimeScale(float s) { Time::setTimeScale(s); }

void CanvasManager::applyDetailToScenery() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    const bool on = detailOn();
    // Entries whose object is gone, or which carry no IsHighEnd component, are passed over.
    for (auto& s : gm->SmallObjects)
        if (SceneObject* o = s.get())
            if (auto* d = o->component<IsHighEnd>()) d->SetQuality(on);
}

// ---------------------------------------------------------------- what the game manager shows

namespace {

void showAll(const std::vector<Ref<SceneObject>>& list, bool on) {
    for (auto& o : list) show(o, on);
}

}  // namespace

void CanvasManager::showTimerBox(bool on) { show(timerBg, on); }

void CanvasManager::showRideButtons(bool handBrake, bool nitro) {
    showAll(HandBrakeButton, handBrake);
    showAll(NitroButton, nitro);
}

// Selects and accepts in one step, without waiting for the player. SelectMission must come first,
// because it stores the index in randomMission that AcceptMission then reads.
void CanvasManager::startCareerMission(int level) {
    SelectMission(level);
    if (GameManager* gm = GameManager::instance.get())
        if (Missions* m = gm->currentMission())
            if (Text* t = missionTextGamePlay.get()) t->text = m->missionText;
    AcceptMission();
}

void CanvasManager::offerMissionList() { EnableDisableSelectMissionButton(true); }

void CanvasManager::hideCoinTotal() { showOwner(totalScoreInBg, false); }

void CanvasManager::showMissionOffer(const std::string* text) {
    show(scoreInBg, false);
    if (!missionPanel.empty()) show(missionPanel[0], true);
    showOwner(missionText, true);
    // A null text leaves both the offer text and the gameplay text as they were.
    if (text) {
        if (Text* t = missionText.get()) t->text = *text;
        if (Text* t = missionTextGamePlay.get()) t->text = *text;
    }
}

bool CanvasManager::missionStripShown() const {
    SceneObject* strip = missionStatusGamePlay.get();
    // Asks for activeInHierarchy, unlike shown(), so a strip that is on but lies under a hidden
    // parent counts as not shown.
    return strip && strip->activeInHierarchy();
}

void CanvasManager::missionAccepted(bool checkpointCounter, int panel) {
    showOwner(checkpointsCountText, checkpointCounter);
    // panel is an index into missionPanel. A value outside the list, such as -1, hides no panel.
    if (panel >= 0 && panel < int(missionPanel.size())) show(missionPanel[size_t(panel)], false);
    showOwner(missionText, false);
}

void CanvasManager::missionCancelled() {
    // Hides the whole list, since this call, unlike missionAccepted, is not told which panel was
    // open.
    showAll(missionPanel, false);
    showOwner(missionText, false);
}
