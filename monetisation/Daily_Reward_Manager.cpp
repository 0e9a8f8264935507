/*
 * Runs the reward calendar from a stored day number and a stored claim time. onFirstFrame loads
 * that state and wires the buttons, onFrame compares the time with the wait and either offers the
 * current day or shows its countdown, and ChestClick pays, restarts the wait and moves the day on.
 * refreshDays rebuilds the cards from the stored day, so it has to run again after that day
 * changes. The scene lists run parallel to TotalReward, indexed by day.
 */
#include "monetisation/Daily_Reward_Manager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/Constants.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "monetisation/RewardTimer.h"
#include "monetisation/SpinWheel.h"
#include "ui/GarageUI.h"

using namespace qf;

namespace {

KeyValueStore& store() { return Engine::current().store(); }

// An index outside the list gives null, which show, setText and buttonOf accept, so a scene list
// may be shorter than TotalReward.
template <class T>
T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
}

void show(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

Button* buttonOf(const std::vector<Ref<SceneObject>>& list, int i) {
    SceneObject* o = at(list, i);
    return o ? o->component<Button>() : nullptr;
}

void menuRefresh(bool purchases) {
    if (GarageUI* g = GarageUI::Instance.get()) {
        g->ShowScoreText();
        if (purchases) g->UpdatePurchaseUI();
    }
}

}  // namespace

// An empty calendar also reads as day 0, so callers that index TotalReward with the result test
// for empty first.
int Daily_Reward_Manager::CheckCollected() const {
    const int c = store().getInt(kChestsOpened, 0);
    return c >= 0 && c < int(TotalReward.size()) ? c : 0;
}

void Daily_Reward_Manager::setCheckCollected(int day) { store().setInt(kChestsOpened, day); }

float Daily_Reward_Manager::remainingSeconds() const {
    return RewardTimer::remainingSeconds(RewardTimer::now(), LastChestOpen, msToWait);
}

bool Daily_Reward_Manager::ready() const { return remainingSeconds() < 0; }

void Daily_Reward_Manager::onWake() {
    Instance = this;
    Ref<Daily_Reward_Manager> self(this);
    AdsHooks::dailyRewardChest = [self] {
        if (Daily_Reward_Manager* d = self.get()) d->ChestClick();
    };
}

// An instance that has already been replaced leaves the hook alone, since it now belongs to its
// successor.
void Daily_Reward_Manager::onDestroy() {
    if (Instance.get() != this) return;
    Instance = {};
    AdsHooks::dailyRewardChest = nullptr;
}

void Daily_Reward_Manager::onFirstFrame() {
    audio_ = object().component<AudioSource>();
    // A stored time that is not a tick count counts as none.
    if (!RewardTimer::stored()) {
        // With no usable time the wait starts now, so the first day has to be waited for like the
        // later ones.
        RewardTimer::store(RewardTimer::now());
        RewardTimer::scheduleReminder(msToWait);
    }
    LastChestOpen = RewardTimer::stored().value_or(0);
    chestButton.clear();
    for (int i = 0; i < int(TotalReward.size()); ++i) {
        setText(at(RewardAmount, i), std::to_string(TotalReward[size_t(i)].RewardAmount));
        Button* b = buttonOf(DailyRewardButtons, i);
        // A null is stored too, which keeps chestButton indexed by day.
        chestButton.emplace_back(b);
        if (b) {
            Ref<Daily_Reward_Manager> self(this);
            b->onClick.add([self] {
                if (Daily_Reward_Manager* d = self.get()) d->ChestClick();
            });
        }
    }
    refreshDays();
    for (int i = 0; i < int(TotalReward.size()); ++i) setText(at(TitleText, i), TotalReward[size_t(i)].DayInfo);
}

void Daily_Reward_Manager::refreshDays() {
    const int c = CheckCollected();
    const int n = int(TotalReward.size());
    for (int i = 0; i < n; ++i) {
        if (Button* b = buttonOf(DailyRewardButtons, i)) b->setInteractable(false);
        show(at(DailyRewardButtons, i), false);
        show(at(DailyRewardByAdButton, i), false);
        // With c = 2, days 0 to 2 read Claimed and later ones COMING SOON!. Day 2 is not claimed
        // yet; onFrame replaces its text through chestTimer with CLAIM or the countdown.
        setText(at(StatusText, i), i <= c ? kClaimed : kComingSoon);
    }
    for (const Ref<SceneObject>& glow : circleGlowClass.circleGlow) show(glow.get(), false);
    show(at(DailyRewardByAdButton, c), c + 1 < n);
    chestTimer = at(StatusText, c);
    CurrentRewardAudioClip = c < n ? TotalReward[size_t(c)].RewardCollectAudioClip : nullptr;
}

bool Daily_Reward_Manager::mayOpenPanel() const {
    const GarageUI* g = GarageUI::Instance.get();
    if (!g) return false;
    auto on = [](const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); };
    if (g->isStart || on(g->loadingPanel) || on(g->RateUsPanel)) return false;
    // Opening closes the wheel's panel; a spin must come to rest and pay first.
    const SpinWheel* w = SpinWheel::Instance.get();
    return !(w && w->spinning);
}

void Daily_Reward_Manager::onFrame() {
    if (TotalReward.empty()) return;
    const int c = CheckCollected();
    Button* free = buttonOf(DailyRewardButtons, c);
    // An interactable button means the day is already on offer, so nothing changes until
    // ChestClick or refreshDays disables it again.
    if (free && free->interactable()) return;
    if (ready()) {
        // Set before the panel test, so the menu already reads CLAIM while the panel is being held
        // back.
        setText(chestTimer.get(), kClaim);
        setText(mainTimer.get(), kClaim);
        if (GarageUI* g = GarageUI::Instance.get()) {
            const bool open = g->dailyBonusPanel && g->dailyBonusPanel->activeInHierarchy();
            if (!open) {
                // The day waits, still free, until the panel may cover the screen.
                if (!mayOpenPanel()) return;
                g->GotoDailyBonuspanel();
            }
        }
        show(at(DailyRewardButtons, c), true);
        show(at(DailyRewardByAdButton, c), false);
        if (free) {
            free->setInteractable(true);
            free->setEnabled(true);
        }
    } else {
        show(at(DailyRewardByAdButton, c), true);
        const std::string text = RewardTimer::countdown(remainingSeconds(), "h ", "m ");
        setText(chestTimer.get(), text);
        setText(mainTimer.get(), text);
    }
    if (SceneObject* glow = at(circleGlowClass.circleGlow, c)) glow->setActive(true);
}

// Does not test the wait itself: the free button becomes interactable only once ready() holds,
// while a call through the hook claims the day early.
void Daily_Reward_Manager::ChestClick() {
    if (TotalReward.empty()) return;
    const int c = CheckCollected();
    // The field and the stored time change together; remainingSeconds reads the field, the next
    // run reads the store.
    LastChestOpen = RewardTimer::now();
    RewardTimer::store(LastChestOpen);
    if (Button* b = buttonOf(DailyRewardButtons, c)) b->setInteractable(false);
    // Day index 3 unlocks bike 3 and day index 6 unlocks bike 7, in addition to the day's coins.
    if (const int bike = bikeOfDay(c); bike >= 0) {
        store().setInt(GarageUI::bikePurchasedKey(bike), 1);
        menuRefresh(true);
    }
    GarageUI::addCoins(TotalReward[size_t(c)].RewardAmount);
    if (GarageUI* g = UImanager.get()) g->ShowScoreText();
    refreshDays();
    // c still names the day just paid. In a seven-day calendar a claim at c = 2 stores 3, and one
    // at c = 6 wraps to 0.
    if (c < int(TotalReward.size()) - 1) {
        setCheckCollected(c + 1);
        refreshDays();
    } else {
        setCheckCollected(0);
        refreshDays();
    }
    RewardTimer::scheduleReminder(msToWait);
}

void Daily_Reward_Manager::clickSound() {
    if (audio_ && buttonClickSound) audio_->playOneShot(buttonClickSound);
}

void Daily_Reward_Manager::DailyRewardByAd() {
    clickSound();
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        if (GarageUI* menu = GarageUI::Instance.get()) menu->ShowWarning(AdsManager::kNoVideoText);
        return;
    }
    // Has to be set before the request, because GiveReward pays whatever rewardIndex names at that
    // time.
    ads->rewardIndex = 5;
    ads->ShowRewardedVideo();
}

void Daily_Reward_Manager::OpenDailyReward() {
    clickSound();
    show(DailyRewardPanel.get(), true);
}

void Daily_Reward_Manager::CloseDailyReward() {
    clickSound();
    show(DailyRewardPanel.get(), false);
}

void Daily_Reward_Manager::PlayCollectRewardAudioClip() {
    if (audio_ && CurrentRewardAudioClip) audio_->playOneShot(CurrentRewardAudioClip);
}
