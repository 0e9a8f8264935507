// The result screens of the gameplay HUD: the end of a level (parked banner,
// stars, completion panel) or of a city mission, the failure panel, the coin
// reward and the level progress, and the buttons of those panels.
#include <string>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/LevelDescription.h"
#include "gameplay/LevelEndProp.h"
#include "ui/AnalyticsEvents.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"
#include "ui/LevelRewards.h"

using namespace qf;

namespace {

// A reference that yields no label is skipped, so the reward steps carry on in a scene that lacks
// one.
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* p = t.get()) p->text = s;
}

}  // namespace

// ---------------------------------------------------------------- shared steps

void CanvasManager::stopTimer() {
    // Clearing the flag leaves `elapsed` alone here, and recordRideTime reads it after this call,
    // so the ride's time must survive the stop.
    if (CountDownTimerScript* t = timer.get()) t->isTimeStart = false;
    show(timerBg, false);
}

void CanvasManager::hideGameplayCanvas() {
    for (auto& o : GameplayCanvas) show(o, false);
}

// Two things run side by side: the camera eases out over 3.5 real seconds, while the brake takes
// 0.1. The callback follows the brake, not the camera, so the camera is still moving when the
// result steps begin.
void CanvasManager::stopBike(std::function<void()> stopped) {
    GameManager* gm = GameManager::instance.get();
    BikeControl* bike = gm ? gm->currentBikeControl.get() : nullptr;
    Tweens& tweens = Engine::current().tweens();
    // The camera pulls back from where it is, so it does not jump.
    if (BikeCamera* cam = gm ? gm->bikeCam.get() : nullptr) {
        // The updates hold a Ref and test it at each step, so one that arrives after the camera is
        // gone does nothing.
        Ref<BikeCamera> c(*cam);
        tweens.value(cam, cam->distance, 6, 3.5f).setRealtime().onUpdate([c](float v) {
            if (BikeCamera* p = c.get()) p->distance = v;
        });
        tweens.value(cam, cam->height, 2.5f, 3.5f).setRealtime().onUpdate([c](float v) {
            if (BikeCamera* p = c.get()) p->height = v;
        });
    }
    Rigidbody* body = bike ? bike->object().component<Rigidbody>() : nullptr;
    Ref<CanvasManager> self(*this);
    // Callers pass lambdas that capture a bare `this`; the Ref check keeps them from running on a
    // destroyed manager.
    auto end = [self, stopped = std::move(stopped)] {
        if (self) stopped();
    };
    // With no bike or no body there is nothing to brake, so the callback runs at once, inside this
    // call. Callers must therefore set their flags before calling stopBike.
    if (!body) {
        end();
        return;
    }
    Ref<Rigidbody> r(*body);
    // Braking is done with drag, ramped from 0.01 to 50. Real time keeps the ramp going even if
    // the time scale is 0. The drag is not put back here.
    tweens.value(body, 0.01f, 50, 0.1f)
        .setRealtime()
        .onUpdate([r](float v) {
            if (Rigidbody* p = r.get()) p->setDrag(v);
        })
        .onComplete(end);
}

void CanvasManager::switchControlsOff() {
    if (GameManager* gm = GameManager::instance.get())
        if (BikeControl* b = gm->currentBikeControl.get()) b->activeControl = false;
}

void CanvasManager::PlayWinSound() {
    GameManager* gm = GameManager::instance.get();
    AudioSource* source = gm ? gm->gamePlaySoundSource.get() : nullptr;
    if (!source || WinSound.empty()) return;
    // The empty check above is what keeps this from picking an index out of an empty list.
    source->playOneShot(WinSound[size_t(Random::global().range(0, int(WinSound.size())))]);
}

// The breakdown is drawn once and then used for the labels, the balance and the stored reward, so
// they agree. A total of 700 adds 700 coins, keeps 700 in levelCompleteReward and offers 1400 on
// the doubling label. Each call draws and pays anew, so the callers guard against repeats with
// once2.
int CanvasManager::grantReward(LevelRewards::Source source, float max) {
    const LevelRewards::Breakdown b = LevelRewards::draw(source, max, Random::global());
    setText(MissionRewardText, LevelRewards::coinsText(b.level));
    setText(MissionBonusRewardText, LevelRewards::coinsText(b.bonus));
    setText(MissionTimeRewardtext, LevelRewards::coinsText(b.time));
    setText(MissionTotalRewardText, LevelRewards::coinsText(b.total()));
    AddScore(b.total());
    GameManager::levelCompleteReward = b.total();
    setText(DoubleCoinstext, LevelRewards::plainCoinsText(b.total() * 2));
    return b.total();
}

// Both values belong to the mode stored at this moment, so the mode must not change before this
// runs. Modes without a level list, such as free ride, return early, and only a value that changed
// is written.
void CanvasManager::advanceProgress() {
    const int count = GarageUI::levelCount(GarageUI::CurrentGameMode());
    if (count <= 0) return;
    const LevelRewards::Progress before{GarageUI::TotalLevelCleared(), GarageUI::CurrentLevel()};
    const LevelRewards::Progress after = LevelRewards::advance(before, count);
    if (after.cleared != before.cleared) GarageUI::setTotalLevelCleared(after.cleared);
    if (after.current != before.current) GarageUI::setCurrentLevel(after.current);
}

// ---------------------------------------------------------------- level completion

void CanvasManager::LevelComplete() {
    // The flags go up before the brake starts: levelCompleted_ makes LevelFailed return during the
    // 0.1 seconds before Complete has run. A repeated call brakes again, but once2 stops the
    // second Complete from paying.
    levelEnded_ = resultStarted = levelCompleted_ = true;
    stopTimer();
    hideGameplayCanvas();
    stopBike([this] { Complete(); });
}

void CanvasManager::Complete() {
    // A level that already failed is not completed after all.
    if (once2 || once) return;
    AnalyticsEvents::missionComplete();
    switchControlsOff();
    callLater(0.75f, [this] { PlayWinSound(); }, "PlayWinSound");
    show(ParkingImage, true);
    if (LevelEndProp* end = LevelEndProp::Instance.get()) {
        end->ParkNow();
        show(end->ArrowObject, false);
    }
    GameManager* gm = GameManager::instance.get();
    SceneObject* level = gm ? gm->currentLevel.get() : nullptr;
    LevelDescription* desc = level ? level->component<LevelDescription>() : nullptr;
    // A level without a description still completes, with 0 passed as the maximum for the draw.
    const float max = desc ? desc->MaxLevelReward : 0;
    // Parking and stunt levels pay and advance. Career mode only advances here, since mission
    // coins are granted in missionCompleteRoutine, and free ride does neither.
    switch (GarageUI::CurrentGameMode()) {
        case ParkingMode:
            grantReward(LevelRewards::Source::ParkingLevel, max);
            advanceProgress();
            break;
        case ImpossibleTracksMode:
            grantReward(LevelRewards::Source::StuntLevel, max);
            advanceProgress();
            break;
        case CareerMode:
            advanceProgress();
            break;
        default:
            break;
    }
    recordRideTime();
    ShowScoreText();
    // missionCompleteRoutine tests the same flag, so a mission completion arriving later returns
    // early for as long as it stays set.
    once2 = true;
}

void CanvasManager::AfterPark() { startRoutine(afterParkRoutine()); }

// The parked banner stays for 1.5 real seconds, then the stars replace it, and the completion
// panel is scheduled 5.5 seconds after them.
Routine CanvasManager::afterParkRoutine() {
    co_await wait::realSeconds(1.5f);
    show(ParkingImage, false);
    show(StarsPanel, true);
    AudioListener::setPause(true);
    callLater(5.5f, [this] { OnLevelComplete(); }, "OnLevelComplete");
}

void CanvasManager::OnLevelComplete() {
    show(StarsPanel, false);
    show(missionCompletePanel, true);
    LevelCompleteEnableButtons();
}

// ---------------------------------------------------------------- level failure

void CanvasManager::LevelFailed() {
    // Nor does a parked bike fail its level.
    if (once || levelCompleted_) return;
    // Failure runs on two independent tracks: the brake leads to Failed, which updates the coins
    // and takes the controls away, while failedPanelLater opens the panel after 2.5 real seconds.
    // Neither waits for the other.
    levelEnded_ = resultStarted = true;
    AnalyticsEvents::missionFailed();
    stopTimer();
    hideGameplayCanvas();
    stopBike([this] { Failed(); });
    startRoutine(failedPanelLater());
    once = true;
}

void CanvasManager::Failed() {
    ShowScoreText();
    switchControlsOff();
    callLater(0.75f, [this] { PlayWinSound(); }, "PlayWinSound");
}

Routine CanvasManager::failedPanelLater() {
    co_await wait::realSeconds(2.5f);
    showFailedPanel();
    AudioListener::setPause(true);
}

void CanvasManager::showFailedPanel() {
    show(missionFailedPanel, true);
    // Riding on is free ride's; a level or a career mission is retried or left.
    show(FailedPanel_ContinueButton, GarageUI::CurrentGameMode() == FreeMode);
}

// ---------------------------------------------------------------- missions

void CanvasManager::MissionComplete() { startRoutine(missionCompleteRoutine()); }

Routine CanvasManager::missionCompleteRoutine() {
    if (once2) co_return;
    // Guarded at once: the panel stops time, so a wait before it would let a second
    // completion of the same frame pay again.
    once2 = true;
    missionResult_ = resultStarted = true;
    AnalyticsEvents::missionComplete();
    stopTimer();
    show(missionStatusGamePlay, false);
    // Time and progress are recorded before the one-frame wait, while the timer still holds this
    // mission's time. In free ride advanceProgress changes nothing, because that mode has no
    // levels.
    recordRideTime();
    advanceProgress();
    GameManager* gm = GameManager::instance.get();
    if (gm) show(gm->currentMissionObject(), false);
    co_await wait::nextFrame();

    // Looked up again because the manager may have gone during the wait. Without a current mission
    // the reward is drawn with a maximum of 0.
    gm = GameManager::instance.get();
    const Missions* m = gm ? gm->currentMission() : nullptr;
    grantReward(LevelRewards::Source::CityMission, m ? float(m->missionReward) : 0.0f);
    show(missionCompletePanel, true);
    LevelCompleteEnableButtons();
    ShowScoreText();
    setTimeScale(0);
    AudioListener::setPause(true);
    co_await wait::seconds(1);
    show(selectMissionButton, true);
}

void CanvasManager::MissionFailed() { startRoutine(missionFailedRoutine()); }

Routine CanvasManager::missionFailedRoutine() {
    // Unlike LevelFailed this path neither brakes the bike nor hides the HUD: it waits one frame,
    // opens the panel and stops time. Both flags are set before the wait, so the result counts as
    // started during that frame too.
    missionResult_ = resultStarted = true;
    // A level out of time has failed: it is not parked, nor failed again, afterwards.
    if (rideIsALevel()) once = true;
    AnalyticsEvents::missionFailed();
    stopTimer();
    show(missionStatusGamePlay, false);
    if (GameManager* gm = GameManager::instance.get()) show(gm->currentMissionObject(), false);
    co_await wait::nextFrame();
    AudioListener::setPause(true);
    showFailedPanel();
    show(selectMissionButton, true);
    setTimeScale(0);
}

// ---------------------------------------------------------------- buttons

void CanvasManager::LevelCompleteEnableButtons() {
    const int mode = GarageUI::CurrentGameMode();
    // A stored mode outside the range from CareerMode to FreeMode leaves the buttons as they were.
    // The test relies on those two being the ends of the mode values.
    if (mode < CareerMode || mode > FreeMode) return;
    show(CompletePanel_NextButton, mode != FreeMode);
    show(CompletePanel_ContinueButton, mode == FreeMode);
    show(CompletePanel_DoubleRewardButton, true);
}

void CanvasManager::Get2xCoins() {
    AnalyticsEvents::gameplayButtonClick("Double Reward Button");
    requestRewardedVideo(4);
}

void CanvasManager::NextMissionButtonFn() {
    const int mode = GarageUI::CurrentGameMode();
    if (GarageUI::levelCount(mode) > 0) {
        // The completion may already have stored the next level: Next starts the one
        // after the level just played, never two on.
        const int next = LevelRewards::nextLevel(GameManager::currentLevelNum + 1, mode);
        // The running index and the stored one get the same value before the load. After playing
        // index 4, nextLevel is asked about 5 whether or not the completion had already stored 5.
        GameManager::currentLevelNum = next;
        GarageUI::setCurrentLevel(next);
    } else if (GameManager::currentLevelNum == GarageUI::CurrentLevel()) {
        // Without a level list no limit applies, and the pair steps forward together only if the
        // two agreed beforehand.
        GameManager::currentLevelNum += 1;
        GarageUI::setCurrentLevel(GarageUI::CurrentLevel() + 1);
    }
    LoadGameplay();
}

void CanvasManager::ContinueToGamePlay() {
    AnalyticsEvents::gameplayButtonClick("Continue Button");
    // A level's end hid the HUD and took the bike's controls: free ride starts afresh.
    if (rideIsALevel()) {
        continueInFreeRide();
        return;
    }
    // Undoes what missionCompleteRoutine did at its end, when it set the time scale to 0 and
    // paused the listener.
    setTimeScale(1);
    AudioListener::setPause(false);
    show(scoreInBg, false);
    show(timerBg, false);
    show(missionCompletePanel, false);
    if (CountDownTimerScript* t = timer.get()) t->ResetTimeText();
    GameManager* gm = GameManager::instance.get();
    if (gm) {
        show(gm->currentMissionObject(), false);
        const bool offerShown = (missionPanel.size() > 0 && missionPanel[0] && missionPanel[0]->activeSelf()) ||
                                (missionPanel.size() > 1 && missionPanel[1] && missionPanel[1]->activeSelf());
        // The flag is dropped only when nothing is using a mission: none in progress, neither
        // offer panel open and no status strip showing.
        if (!gm->missionInProgress && !offerShown &&
            !(missionStatusGamePlay && missionStatusGamePlay->activeSelf()))
            gm->isEnableViaButton = false;
    }
    missionResult_ = false;
    // Clearing this lets fuel burn again. once2 is left set, so a further completion pays only
    // after that guard has been cleared elsewhere.
    resultStarted = false;
    showInterstitial();
}

void CanvasManager::ContinueFromFailedMenu() {
    if (rideIsALevel()) {
        continueInFreeRide();
        return;
    }
    setTimeScale(1);
    AudioListener::setPause(false);
    stopTimer();
    show(scoreInBg, false);
    show(missionFailedPanel, false);
    show(missionStatusGamePlay, false);
    // missionFailedRoutine leaves this flag as it was, so it is cleared here, when the player
    // chooses to ride on.
    if (GameManager* gm = GameManager::instance.get()) gm->missionInProgress = false;
    missionResult_ = false;
    resultStarted = false;
}

bool CanvasManager::rideIsALevel() const {
    GameManager* gm = GameManager::instance.get();
    // levelEnded_ settles the answer by itself once a level has completed or failed, even when the
    // manager or its level object can no longer be found.
    return levelEnded_ || (gm && gm->currentLevel);
}

void CanvasManager::continueInFreeRide() {
    // The mode is stored before the load so that the new ride starts as free ride. Time and sound
    // are restored first because a result panel may have stopped both.
    GarageUI::setCurrentGameMode(FreeMode);
    setTimeScale(1);
    AudioListener::setPause(false);
    LoadGameplay();
}
