/*
 * Runs the menu scene: a timed loading screen gives way to the main menu or the garage, panels are
 * swapped by closing the set and opening one, and picking a level or free ride stores the choice
 * before the gameplay scene loads. The static functions are the player's profile in the engine's
 * key-value store, and the ride's result screens use them too. Cleared levels are kept per mode
 * and reached through the stored current mode, so that mode must be right before progress is read
 * or written. The garage controls are redrawn from BikeHandler's current bike and the store.
 */
#include "ui/GarageUI.h"
#include "ui/KeyBindings.h"

#include "gameplay/RideRecords.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "gameplay/Coins.h"
#include "gameplay/Constants.h"
#include "gameplay/GameMode.h"
#include "ui/AnalyticsEvents.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "platform/AppServices.h"
#include "ui/AutoDisable.h"
#include "ui/BikeHandler.h"
#include "ui/CanvasManager.h"
#include "ui/LevelRewards.h"
#include "ui/MissionButton.h"
#include "ui/SettingsPanel.h"

using namespace qf;

namespace {

qf::KeyValueStore& store() { return qf::Engine::current().store(); }

// A missing key reads as 0, so callers that must tell "never stored" from a stored 0 ask hasKey
// first.
int readInt(const std::string& key) { return store().getInt(key, 0); }
void writeInt(const std::string& key, int v) { store().setInt(key, v); }
// Flags: only a stored 1 is true.
bool readFlag(const std::string& key) { return store().getInt(key, 0) == 1; }
void writeFlag(const std::string& key, bool on) { store().setInt(key, on ? 1 : 0); }

void setActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

namespace {

// What the ad orchestrator pays into the menu; each step reaches the live menu, if any.
void offerRewardsToTheOrchestrator() {
    // The getter looks Instance up when it is called instead of capturing a menu, so the hooks
    // hold no pointer to a menu that has since been destroyed.
    auto live = [](auto fn) { return AdsHooks::whileLive([] { return GarageUI::Instance.get(); }, fn); };
    AdsHooks::menuWarning = live([](GarageUI& g, const std::string& t) { g.ShowWarning(t); });
    AdsHooks::menuCoinsChanged = live([](GarageUI& g) { g.ShowScoreText(); });
    AdsHooks::menuBikeUnlocked = live([](GarageUI& g) { g.OnCompleteBikeRewardAd(); });
}

}  // namespace

void GarageUI::onWake() {
    // A second menu removes itself and returns before it can take over Instance or the hooks. Its
    // other callbacks may still arrive before the destruction happens, which is why they test
    // Instance again.
    if (Instance && Instance.get() != this) {
        Engine::current().destroy(object());
        return;
    }
    Instance = this;
    setActive(garage, true);
    applyFrameRate();
    KeyBindings::apply();
    offerRewardsToTheOrchestrator();
}

void GarageUI::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the menu that is really running.
    if (Instance.get() != this) return;
    Instance = {};
}

void GarageUI::onFirstFrame() {
    if (Instance.get() != this) return;
    // From here onFrame runs the loading screen, until the icon is full or a gameplay load begins.
    isStart = true;
    AudioListener::setPause(false);
    // Must come before the volumes are loaded and the coins shown, or a new profile would start
    // with zeros in both.
    runFirstRunInitialisation();
    // A result panel of the ride can leave the scale at 0, and the loading icon below fills by
    // scaled time, so it would never move.
    Time::setTimeScale(1);
    AppServices::current().setNeverSleep(true);
    // Menu music plays on while the rest of the audio waits for the main menu.
    AudioListener::setPause(true);
    SettingsPanel* s = settings.get();
    if (s) {
        if (AudioSource* music = s->musicSource.get()) {
            music->setIgnoreListenerPause(true);
            music->setIgnoreListenerVolume(true);
        }
        s->loadVolumes();
    }
    ShowScoreText();
    if (s) s->showHandLayout();
    RateUsCheck();
    if (s) {
        s->Music(true);
        s->Sound(true);
        s->applyDevicePreset();
        s->DetailsButtonFn(IsHighEnd());
        s->QualityButtonFn(GameQualityLevel());
    }
}

void GarageUI::onFrame() {
    if (!isStart) return;
    setActive(loadingPanel, true);
    setActive(score, true);
    UiImage* icon = loadingIcon.get();
    if (!icon) return;
    // At 0.5 a second an empty icon takes two seconds to fill. The wait is a fixed one and does
    // not measure any loading.
    icon->setFillAmount(icon->fillAmount() + 0.5f * Time::deltaTime());
    if (icon->fillAmount() == 1.0f) {
        setActive(loadingPanel, false);
        if (CanvasManager::isGarage) {
            GotoGaragePanel();
            // The listener was paused for the loading screen; the garage's buttons need it.
            AudioListener::setPause(false);
        } else {
            MainMenu();
        }
        // Ends the loading screen for good; otherwise the next frame would open the panel and run
        // this hand-over again.
        isStart = false;
        // A profile that cannot be saved, or was repaired at start, is told on the warning line.
        if (std::string message = store().takePlayerMessage(); !message.empty()) ShowWarning(message);
    }
}

// ---------------------------------------------------------------- navigation

void GarageUI::setPanel(const Ref<SceneObject>& panel, bool on) { setActive(panel, on); }

// The loading panel and the coin display are not in this set, so they keep their state when the
// menu changes panels.
void GarageUI::CloseAllPanels() {
    for (auto* p : {&mainMenuPanel, &garagepanel, &settingsPanel, &dailyBonusPanel, &exitPanel, &ModeSelectionPanel,
                    &LevelSelectionPanel, &SpinPanel})
        setPanel(*p, false);
}

void GarageUI::MainMenu() {
    if (BikeHandler* h = BikeHandler::instance.get()) {
        int stored = readInt("BikeSelect");
        // A stored index that fits no bike falls back to bike 0: with 5 bikes, a stored 7 or -1
        // selects the first.
        h->SelectedBike(stored >= 0 && stored < int(h->allBikes.size()) ? stored : 0);
    }
    setPanel(mainMenuPanel, true);
    setPanel(score, true);
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd();
    // Ends the pause that onFirstFrame put on everything but the music.
    AudioListener::setPause(false);
}

void GarageUI::GotoGaragePanel() {
    if (AutoDisable* fade = FadePanel.get()) {
        // Switched off here and on again at the end, so the fade is freshly activated over the
        // finished garage even if it was still showing.
        fade->object().setActive(false);
        fade->TimeToDisable = 1;
    }
    CloseAllPanels();
    // Coming from a ride, MainMenu has not run, so the stored bike is selected here. Coming from
    // the menu, the bike already on show stays.
    if (CanvasManager::isGarage)
        if (BikeHandler* h = BikeHandler::instance.get()) {
            int stored = readInt("BikeSelect");
            h->SelectedBike(stored >= 0 && stored < int(h->allBikes.size()) ? stored : 0);
        }
    setPanel(garagepanel, true);
    refreshGarage();
    if (AutoDisable* fade = FadePanel.get()) fade->object().setActive(true);
}

// 0 means that the mode has no level list. Callers rely on it: no level buttons are built,
// progress is not advanced and the percentage is 0.
int GarageUI::levelCount(int mode) {
    switch (mode) {
        case CareerMode: return CareerModeTotalLevels;
        case ParkingMode: return ParkingModeTotalLevels;
        case ImpossibleTracksMode: return ImpossibleTracksModeTotalLevels;
        default: return 0;
    }
}

int GarageUI::progressPercent(int cleared, int count) {
    if (count <= 0) return 0;
    // Multiplying before the integer division keeps the fraction from vanishing: 7 of 30 gives 700
    // / 30 = 23, rounded down, where 7 / 30 would give 0.
    return LevelRewards::shownCleared(cleared, count) * 100 / count;
}

// The bar uses the unrounded share, so 7 of 30 fills about 0.233 while the text beside it says 23.
float GarageUI::progressFraction(int cleared, int count) {
    if (count <= 0) return 0;
    return float(LevelRewards::shownCleared(cleared, count)) / float(count);
}

void GarageUI::GotoModeselectionPanel() {
    ButtonClick("Mode Selection Button", "Garage Panel");
    CloseAllPanels();
    setPanel(ModeSelectionPanel, true);
    struct Row {
        Ref<UiImage>* bar;
        Ref<Text>* text;
        int mode;
    };
    const Row rows[] = {{&CareerModeFillBar, &CareerModePercentText, CareerMode},
                        {&ParkingModeFillBar, &ParkingModePercentText, ParkingMode},
                        {&ImpossibleTracksModeProgressFillBar, &ImpossibleTracksModeProgressPercentText,
                         ImpossibleTracksMode}};
    // All rows are reset first, so reopening the panel does not show the fill of the last visit
    // while the bars grow.
    for (const Row& r : rows) {
        if (UiImage* bar = r.bar->get()) bar->setFillAmount(0);
        if (Text* t = r.text->get()) t->text = "0 %";
    }
    for (const Row& r : rows) {
        // Progress follows the stored mode, so each mode is stored in turn to read its own.
        setCurrentGameMode(r.mode);
        const int percent = progressPercent(TotalLevelCleared(), levelCount(r.mode));
        const float fill = progressFraction(TotalLevelCleared(), levelCount(r.mode));
        Ref<UiImage> bar = *r.bar;
        // Only the bar is animated, over 0.75 seconds; the text takes its final value at once. The
        // Ref is copied into the update because `r` and `rows` end with this function.
        Engine::current().tweens().value(this, 0, fill, 0.75f).onUpdate([bar](float v) {
            if (UiImage* b = bar.get()) b->setFillAmount(v);
        });
        if (Text* t = r.text->get()) t->text = std::to_string(percent) + " %";
    }
    // The loop leaves the last row's mode stored, so career is put back as the mode until the
    // player picks one.
    setCurrentGameMode(CareerMode);
}

void GarageUI::GotoLevelSelectionPanel(int mode) {
    AnalyticsEvents::levelSelectionOfMode(mode);
    // The argument counts from 1 while the stored modes count from 0: 2 becomes CurrentMode 1. The
    // value 4 goes straight to free ride, which has no list, and other values show the list of the
    // CurrentMode already set.
    if (mode == 4) {
        Play();
        return;
    }
    if (AutoDisable* fade = LevelSelectionFadePanel.get()) fade->object().setActive(false);
    if (mode >= 1 && mode <= 3) {
        CurrentMode = mode - 1;
        setCurrentGameMode(CurrentMode);
    }
    CloseAllPanels();
    setPanel(LevelSelectionPanel, true);
    SceneObject* parent = LevelButtonParent.get();
    // The loop walks a copy of the child list, so changes to the hierarchy cannot disturb the
    // iteration.
    if (parent) {
        // Destruction waits for the frame's end; hidden now, the old buttons take no place in the list.
        for (Transform* child : std::vector<Transform*>(parent->transform().children())) {
            child->object().setActive(false);
            Engine::current().destroy(child->object());
        }
    }
    AllLevelsButtons.clear();
    int count = levelCount(CurrentMode);
    if (!parent || count == 0) return;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = Engine::current().instantiate(LevelButtonTemplate, parent);
        MissionButton* b = o.component<MissionButton>();
        if (!b) continue;
        // Each button starts as locked, with its number counted from 1; the loop below then opens
        // the ones the player has reached.
        b->showLocked(i + 1);
        AllLevelsButtons.emplace_back(b);
    }
    // Up to three placeholders follow the real levels. They are not added to AllLevelsButtons, so
    // they never get a level number or a click action.
    for (int i = 0; i < 3 && MissionComingSoonButton; ++i) Engine::current().instantiate(MissionComingSoonButton, parent);
    // With 3 cleared, buttons 0 to 2 show as done, 3 is the current one and the rest stay locked.
    // If the count equals the number of levels, no button is current and the list is not scrolled.
    const int cleared = LevelRewards::shownCleared(TotalLevelCleared(), count);
    for (int i = 0; i < int(AllLevelsButtons.size()); ++i) {
        MissionButton* b = AllLevelsButtons[size_t(i)].get();
        if (!b) continue;
        b->MissionNo = i;
        if (Button* button = b->MissionButtonObject.get()) {
            Ref<MissionButton> self(b);
            // Listeners that came with the template are dropped first, so one click starts one
            // load.
            button->onClick.clear();
            button->onClick.add([this, self] {
                if (MissionButton* m = self.get()) PlayMission(m->MissionNo);
            });
        }
        if (i < cleared) {
            b->showDone();
        } else if (i == cleared) {
            b->showCurrent();
            // The routine gets a Ref, not a pointer, because it waits and the list may be rebuilt
            // meanwhile.
            startRoutine(FocusOnCurrentLevel(Ref<SceneObject>(&b->object())));
        }
        // Only a completed level has a best; a locked one never shows it.
        if (i <= cleared) {
            const float best = RideRecords::best(CurrentMode, i);
            b->showBest(best, RideRecords::medalFor(best, RideRecords::medals(CurrentMode, i)));
        }
    }
}

Routine GarageUI::FocusOnCurrentLevel(Ref<SceneObject> target) {
    if (AutoDisable* fade = LevelSelectionFadePanel.get()) {
        fade->TimeToDisable = 1;
        fade->object().setActive(true);
    }
    // The wait is in real time. Button and view are looked up only after it, since reopening the
    // list within that half second destroys the old buttons.
    co_await wait::realSeconds(0.5f);
    SceneObject* t = target.get();
    ScrollView* view = levelsScollRect.get();
    if (!t || !view) co_return;
    if (UiRect* rect = t->component<UiRect>()) view->scrollIntoView(*rect, 1.2f, Ease::OutCubic);
}

void GarageUI::PlayMission(int missionNo) {
    AnalyticsEvents::playMission(missionNo, CurrentMode);
    CloseAllPanels();
    // The index counts from 0, unlike the number on the button. The mode is stored again with it,
    // so the pair matches the list that was on screen whatever was stored since.
    setCurrentLevel(missionNo);
    setCurrentGameMode(CurrentMode);
    startGameplayLoad();
}

void GarageUI::Play() {
    ButtonClick("Play Button", "Mode Selection");
    CloseAllPanels();
    // Only the mode is stored; CurrentLevel keeps its old value, as free ride picks no level.
    setCurrentGameMode(FreeMode);
    startGameplayLoad();
}

void GarageUI::startGameplayLoad() {
    setActive(garage, false);
    // The bike on show is hidden along with the garage, after checking that the index really names
    // a bike.
    if (BikeHandler* h = BikeHandler::instance.get())
        if (h->bikeIndex >= 0 && h->bikeIndex < int(h->allBikes.size()))
            setActive(h->allBikes[size_t(h->bikeIndex)].bikeObject, false);
    setPanel(score, false);
    if (UiImage* icon = loadingIcon.get()) icon->setFillAmount(0);
    isStart = false;  // the menu's own loading screen must not take over the panel
    // A second press repeats the harmless hiding above but must not start a second scene load.
    if (loadingStarted_) return;
    loadingStarted_ = true;
    startRoutine(LoadLevel());
}

Routine GarageUI::LoadLevel() {
    setPanel(loadingPanel, true);
    setActive(garage, false);
    asyncLoadLevel = Engine::current().loadSceneAsync("City 1");
    // If the engine returns no operation there is nothing to wait for, and the routine ends.
    if (!asyncLoadLevel) co_return;
    while (!asyncLoadLevel->isDone) {
        if (UiImage* icon = loadingIcon.get()) icon->setFillAmount(std::clamp(asyncLoadLevel->progress, 0.0f, 1.0f));
        // Repeated on each pass, so a panel change that hides the loading panel during the load
        // lasts a frame at most.
        setPanel(loadingPanel, true);
        co_await wait::nextFrame();
    }
}

void GarageUI::GotoSettingsPanel() {
    ButtonClick("Setting Button", "Top Bar");
    CloseAllPanels();
    if (SettingsPanel* s = settings.get()) s->showVolumeBlocks();
    setPanel(settingsPanel, true);
    if (SettingsPanel* s = settings.get()) s->showHandLayout();
}

void GarageUI::GotoDailyBonuspanel() {
    ButtonClick("Daily Reward Panel", "Main Menu Panel");
    CloseAllPanels();
    setPanel(dailyBonusPanel, true);
}

void GarageUI::GoToSpinPanel() {
    ButtonClick("Main Menu spin Button", "Main Menu Panel");
    CloseAllPanels();
    setPanel(SpinPanel, true);
}

// Unlike GoToSpinPanel this closes nothing, so the wheel opens over the panel that is already
// showing.
void GarageUI::SpinWheelButtonFn() {
    ButtonSound();
    setPanel(SpinPanel, true);
}

void GarageUI::GotoExitPanel() {
    ButtonClick("Exit Button", "Exit Panel");
    CloseAllPanels();
    setPanel(exitPanel, true);
}

void GarageUI::YesQuitTheGame() {
    ButtonClick("Yes Quit", "Exit Panel");
    AppServices::current().quit();
}

void GarageUI::NotQuit() {
    ButtonClick("No Quit", "Exit Panel");
    setPanel(exitPanel, false);
    setPanel(mainMenuPanel, true);
}

void GarageUI::BackToMainMenu() {
    CloseAllPanels();
    setPanel(mainMenuPanel, true);
}

void GarageUI::MoreGames() {
    ButtonClick("More Games Button", "Main Menu Panel");
    if (!moreGamesUrl.empty()) AppServices::current().openUrl(moreGamesUrl);
}

void GarageUI::requestRewardedVideo(int rewardIndex) {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        ShowWarning(AdsManager::kNoVideoText);
        return;
    }
    // The index says which reward the video pays, so it must be set before the video is asked for.
    // Without an ads manager the player gets the warning line instead.
    ads->rewardIndex = rewardIndex;
    ads->ShowRewardedVideo();
}

void GarageUI::OnClickFreeCoinsOnWatchVideo() {
    ButtonClick("Free Coins Button", "Main Menu Panel");
    requestRewardedVideo(1);
}

void GarageUI::ButtonClick(const std::string& button, const std::string& screen) {
    AnalyticsEvents::menuButtonClick(button, screen);
}
void GarageUI::OneParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1) {
    AnalyticsEvents::OneParamAnalyticsFunc(event, name1, value1);
}
void GarageUI::TwoParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1,
                                     const std::string& name2, const std::string& value2) {
    AnalyticsEvents::TwoParamAnalyticsFunc(event, name1, value1, name2, value2);
}
void GarageUI::AnalyticsEvenetClick(const std::string& name) { AnalyticsEvents::AnalyticsEvenetClick(name); }

void GarageUI::ButtonSound() {
    if (AudioSource* s = sfxSource.get())
        if (ButtonClip) s->playOneShot(ButtonClip);
}

void GarageUI::ShowScoreText() {
    if (Text* t = scoreText.get()) {
        // The text comes from the stored balance, so whoever changes the coins must store them
        // before calling this.
        t->text = format::money(readInt(Constants::TotalScore));
        t->object().setActive(true);
    }
}

void GarageUI::ShowWarning(const std::string& text) {
    if (Text* t = WarningText.get()) t->text = text;
    if (AutoDisable* w = WarningPanel.get()) w->restart();
}

// ---------------------------------------------------------------- garage

bool GarageUI::isBikeUnlocked(int index) const { return isBikeOwned(index); }

// Both steps read BikeHandler's current index and the stored ownership, so this has to follow a
// change to either, never precede it.
void GarageUI::refreshGarage() {
    UpdatePurchaseUI();
    WatchVideoStatus();
}

void GarageUI::SelectBike(int index) {
    AnalyticsEvents::selectedBike(index);
    if (BikeHandler* h = BikeHandler::instance.get()) h->SelectedBike(index);
    refreshGarage();
}

void GarageUI::NextBike() {
    ButtonClick("Next Bike", "Garage Panel");
    if (BikeHandler* h = BikeHandler::instance.get()) h->NextBike();
    refreshGarage();
}

void GarageUI::PreviousBike() {
    ButtonClick("Previous Bike", "Garage Panel");
    if (BikeHandler* h = BikeHandler::instance.get()) h->PreviousBike();
    refreshGarage();
}

void GarageUI::UpdatePurchaseUI() {
    BikeHandler* h = BikeHandler::instance.get();
    if (!h) return;
    // Play and purchase are opposites: an owned bike can be ridden and shows no price, any other
    // can only be bought or unlocked.
    bool owned = isBikeUnlocked(h->bikeIndex);
    setActive(PlayButton, owned);
    setActive(purchaseButton, !owned);
    if (h->bikeIndex >= 0 && h->bikeIndex < int(h->allBikes.size()))
        if (qf::Text* t = h->allBikes[size_t(h->bikeIndex)].priceText.get()) t->object().setActive(!owned);
}

void GarageUI::WatchVideoStatus() {
    BikeHandler* h = BikeHandler::instance.get();
    if (!h) return;
    setActive(WatchAdToUnlockButton, false);
    // An owned bike needs no unlock offer, so the whole bottom bar goes and the texts are left as
    // they were.
    if (isBikeUnlocked(h->bikeIndex)) {
        setActive(garageBottomBar, false);
        return;
    }
    setActive(garageBottomBar, true);
    if (h->bikeIndex < 0 || h->bikeIndex >= int(h->allBikes.size())) return;
    int videos = h->allBikes[size_t(h->bikeIndex)].videosCount;
    if (Text* t = watchVideoStatus.get()) t->text = "watch " + std::to_string(videos) + " videos to unlock this bike";
    // Videos watched against videos needed: 2 stored out of 5 reads "2/5". The first number is
    // kept per bike.
    if (Text* t = watchVideoButtonText.get())
        t->text = std::to_string(readInt(bikeWatchVideoKey(h->bikeIndex))) + "/" + std::to_string(videos);
}

void GarageUI::PurchaseBike() {
    ButtonClick("Purchase Bike", "Garage Panel");
    BikeHandler* h = BikeHandler::instance.get();
    if (!h || h->bikeIndex < 0 || h->bikeIndex >= int(h->allBikes.size())) return;
    int coins = readInt(Constants::TotalScore);
    // A price below 0 in the catalogue is no gift; the balance never goes below 0 by a purchase.
    const int price = std::max(h->allBikes[size_t(h->bikeIndex)].bikePrice, 0);
    // A balance equal to the price is enough: 500 coins buy a bike for 500 and leave 0.
    if (coins < price) {
        ShowWarning("Not Enough Coins.");
        return;
    }
    if (AutoDisable* fade = FadePanel.get()) {
        fade->object().setActive(false);
        fade->TimeToDisable = 1;
    }
    // Ownership and balance are stored before any redraw, because ShowScoreText and
    // UpdatePurchaseUI read them back from the store.
    writeInt(bikePurchasedKey(h->bikeIndex), 1);
    writeInt(Constants::TotalScore, coins - price);
    ShowScoreText();
    UpdatePurchaseUI();
    int q = GameQualityLevel();
    if (q == 2 || q == 3) setActive(BikeUpgradeParticle, true);
    WatchVideoStatus();
    if (AutoDisable* fade = FadePanel.get()) fade->object().setActive(true);
}

void GarageUI::OnClickWatchVideoToUnlockBike() {
    ButtonClick("Watch Video To Unlock Bike", "Garage Panel");
    requestRewardedVideo(2);
}

// Nothing is granted here. The redraw reads the store, so the watched video or the unlock must
// already be stored when this is called.
void GarageUI::OnCompleteBikeRewardAd() { refreshGarage(); }

// ---------------------------------------------------------------- profile

int GarageUI::CurrentGameMode() { return readInt("CurrentGameMode"); }
// Changing this also changes which counter TotalLevelCleared and its setter work on.
void GarageUI::setCurrentGameMode(int mode) { writeInt("CurrentGameMode", mode); }
int GarageUI::CurrentLevel() { return readInt("CurrentLevel"); }
void GarageUI::setCurrentLevel(int level) { writeInt("CurrentLevel", level); }
int GarageUI::TotalLevelCleared() { return readInt(totalLevelClearedKey(CurrentGameMode())); }
void GarageUI::setTotalLevelCleared(int cleared) { writeInt(totalLevelClearedKey(CurrentGameMode()), cleared); }
int GarageUI::GameQualityLevel() { return readInt("GameQualityLevel"); }
void GarageUI::setGameQualityLevel(int level) { writeInt("GameQualityLevel", level); }
bool GarageUI::IsHighEnd() { return readFlag("IsHighEnd"); }
void GarageUI::setIsHighEnd(bool on) { writeFlag("IsHighEnd", on); }
bool GarageUI::MusicPref() { return readFlag("MusicPref"); }
void GarageUI::setMusicPref(bool on) { writeFlag("MusicPref", on); }
bool GarageUI::SoundPref() { return readFlag("SoundPref"); }
void GarageUI::setSoundPref(bool on) { writeFlag("SoundPref", on); }
float GarageUI::musicVolume() { return store().getFloat("musicVolume", 0.0f); }
void GarageUI::setMusicVolume(float volume) { store().setFloat("musicVolume", volume); }
float GarageUI::sfxVolume() { return store().getFloat("sfxVolume", 0.0f); }
void GarageUI::setSfxVolume(float volume) { store().setFloat("sfxVolume", volume); }
// The traffic switch lives under the empty key.
bool GarageUI::IsTraffic() { return readFlag(""); }
void GarageUI::setIsTraffic(bool on) { writeFlag("", on); }
// A profile that never touched the switch rides with traffic.
bool GarageUI::trafficSwitchedOn() { return !store().hasKey("") || IsTraffic(); }
// Only 30 and 60 are accepted. Anything else in the store, such as 45, reads as 0, the value also
// used when nothing was chosen.
int GarageUI::FrameRate() {
    const int fps = Engine::current().store().getInt("FrameRate", 0);
    return fps == 30 || fps == 60 ? fps : 0;
}
// The same filter on the way in, and the choice takes effect at once instead of at the next menu
// start.
void GarageUI::setFrameRate(int fps) {
    Engine::current().store().setInt("FrameRate", fps == 30 || fps == 60 ? fps : 0);
    applyFrameRate();
}
void GarageUI::applyFrameRate() {
    TimeState& t = Engine::current().time();
    // Vertical sync is switched on whichever rate is chosen, including the 0 that stands for no
    // choice.
    t.vSync = true;
    t.targetFrameRate = FrameRate();
}
int GarageUI::OnScreenControls() {
    const int mode = Engine::current().store().getInt("OnScreenControls", 0);
    // Values outside 0 to 2 count as 0, both here and in the setter, so callers can rely on the
    // range.
    return mode >= 0 && mode <= 2 ? mode : 0;
}
void GarageUI::setOnScreenControls(int mode) {
    Engine::current().store().setInt("OnScreenControls", mode >= 0 && mode <= 2 ? mode : 0);
}
int GarageUI::RateUsCount() { return readInt("RateUsCount"); }
void GarageUI::setRateUsCount(int count) { writeInt("RateUsCount", count); }
int GarageUI::RateUsNoCount() { return readInt("RateUsNoCount"); }
void GarageUI::setRateUsNoCount(int count) { writeInt("RateUsNoCount", count); }
int GarageUI::isAlreadyRateUs() { return readInt("isAlreadyRateUs"); }
void GarageUI::setIsAlreadyRateUs(int value) { writeInt("isAlreadyRateUs", value); }

std::string GarageUI::bikePurchasedKey(int bike) { return Constants::bikePurchasedKey(bike); }
std::string GarageUI::bikeWatchVideoKey(int bike) { return Constants::bikeWatchVideoKey(bike); }
// The mode number leads the key, so mode 1 keeps its progress under "1TotalLevelCleared". Changing
// a mode's number would detach players from their stored progress.
std::string GarageUI::totalLevelClearedKey(int mode) { return std::to_string(mode) + "TotalLevelCleared"; }

// Bike 0 belongs to every player without a stored purchase, so an empty profile always has
// something to ride.
bool GarageUI::isBikeOwned(int bike) { return bike == 0 || readInt(bikePurchasedKey(bike)) == 1; }

void GarageUI::addCoins(int delta) { Coins::add(delta); }

// Tests for the key and not for 0, because a player may have turned the volume down to 0 and that
// must be kept.
void GarageUI::storeFirstVolumesIfAbsent() {
    if (!store().hasKey("musicVolume")) setMusicVolume(kFirstMusicVolume);
    if (!store().hasKey("sfxVolume")) setSfxVolume(kFirstSfxVolume);
}

// Fills in only what is absent, so coins and progress already stored survive, unlike in
// runFirstRunInitialisation. Both share the "IsFirstTime" flag: whichever runs first sets it and
// turns the other's first-time part off.
void GarageUI::runFirstRideInitialisation() {
    if (readInt("IsFirstTime") != 0) return;
    writeInt("IsFirstTime", 1);
    if (!store().hasKey(Constants::TotalScore)) writeInt(Constants::TotalScore, 100);
    storeFirstVolumesIfAbsent();
    for (int mode : {CareerMode, ParkingMode, ImpossibleTracksMode})
        if (!store().hasKey(totalLevelClearedKey(mode))) writeInt(totalLevelClearedKey(mode), 0);
}

void GarageUI::runFirstRunInitialisation() {
    if (readInt("IsFirstTime") == 0) {
        writeInt("IsFirstTime", 1);
        // These writes replace whatever was stored, which is why they sit behind the first-time
        // flag.
        writeInt(Constants::TotalScore, 100);
        setMusicVolume(kFirstMusicVolume);
        setSfxVolume(kFirstSfxVolume);
        setCurrentGameMode(CareerMode);
        setCurrentLevel(0);
        setTotalLevelCleared(0);
        // Progress follows the current mode, so each mode is selected to reset its own.
        setCurrentGameMode(ParkingMode);
        setTotalLevelCleared(0);
        setCurrentGameMode(ImpossibleTracksMode);
        setTotalLevelCleared(0);
        // The resets leave another mode selected, so career is stored again as the starting mode.
        setCurrentGameMode(CareerMode);
    }
    // Outside the first-time block on purpose of order: both switches go back on at each menu
    // start, so turning one off does not outlast the next visit to the menu.
    setMusicPref(true);
    setSoundPref(true);
}
