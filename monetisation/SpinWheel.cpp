/*
 * Runs a prize wheel from draw to payout. A free or video spin turns a random number into a
 * segment, and startSpin hands that segment's target angle to the SpinTheWheel routine. The
 * routine turns the wheel frame by frame, pays the coins and, after a free spin, restarts the
 * shared wait. Meanwhile onFrame sets the buttons and countdown from LastChestOpen. The spinning
 * flag blocks a second spin, and itemNumber carries the segment to the payout.
 */
#include "monetisation/SpinWheel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "monetisation/AdsHooks.h"
#include "monetisation/AdsManager.h"
#include "monetisation/RewardTimer.h"
#include "ui/GarageUI.h"

using namespace qf;

namespace {

void grantBike(int bike) {
    Engine::current().store().setInt(GarageUI::bikePurchasedKey(bike), 1);
    if (GarageUI* g = GarageUI::Instance.get()) {
        g->ShowScoreText();
        g->UpdatePurchaseUI();
    }
}

}  // namespace

// Upper bounds are inclusive and tested in ascending order. A draw of 0.96 gives 6 on a free spin
// and 5 on a video spin; 0.98 gives 6 or 7.
int SpinWheel::segmentFor(double v, bool freeSpin) {
    if (v <= 0.15) return 0;
    if (v <= 0.35) return 1;
    if (v <= 0.70) return 2;
    if (v <= 0.84) return 4;
    if (v <= 0.95) return 5;
    if (v <= 0.97) return freeSpin ? 6 : 5;
    if (v <= 0.985) return freeSpin ? 6 : 7;
    return 7;
}

// With 8 prizes of 45 degrees, randomTime 1 and angleSelected 90, segment 2 gives 6 * 45 + 360 -
// 90 = 540 clockwise and 90 + 90 + 360 = 540 the other way. SpinTheWheel negates the clockwise
// target; -540 and 540 both rest at 180.
float SpinWheel::targetAngle(int n) const {
    const int count = int(prize.size());
    if (isClockwise) {
        const int k = n == 0 ? 0 : count - n;
        return float(k) * anglePerItem + float(randomTime) * 360 - angleSelected;
    }
    return angleSelected + anglePerItem * float(n) + float(randomTime) * 360;
}

float SpinWheel::remainingSeconds() const {
    return RewardTimer::remainingSeconds(RewardTimer::now(), LastChestOpen, msToWait);
}

bool SpinWheel::ready() const { return remainingSeconds() <= 0; }

void SpinWheel::onWake() {
    // A second wheel destroys its own object and leaves the first one's hook alone; onDestroy
    // makes the same test before clearing it.
    if (Instance && Instance.get() != this) {
        Engine::current().destroy(object());
        return;
    }
    Instance = this;
    Ref<SpinWheel> self(this);
    AdsHooks::wheelSpinWithAd = [self] {
        if (SpinWheel* w = self.get()) w->SpinWithAd();
    };
}

void SpinWheel::onDestroy() {
    if (Instance.get() != this) return;
    Instance = {};
    AdsHooks::wheelSpinWithAd = nullptr;
}

float SpinWheel::wheelZ() const {
    SceneObject* w = rotateTransfrom.get();
    return w ? w->transform().localEulerAngles().z : 0;
}

void SpinWheel::setWheelZ(float z) {
    if (SceneObject* w = rotateTransfrom.get()) {
        const Vec3 e = w->transform().localEulerAngles();
        w->transform().setLocalRotation(math::euler(e.x, e.y, z));
    }
}

void SpinWheel::onFirstFrame() {
    if (Instance.get() != this) return;
    // With no readable claim time the wait starts now, so the first free spin comes only after
    // msToWait. An existing time is kept.
    if (!RewardTimer::stored()) {
        RewardTimer::store(RewardTimer::now());
        RewardTimer::scheduleReminder(msToWait);
    }
    LastChestOpen = RewardTimer::stored().value_or(0);
    spinning = false;
    angleSelected = 90;
    isClockwise = true;
    anglePerItem = prize.empty() ? 0 : float(360 / int(prize.size()));
    onFrame();
    for (size_t i = 0; i < RewardText.size() && i < prize.size(); ++i)
        if (Text* t = RewardText[i].get()) t->text = format::money(prize[i]);
}

void SpinWheel::onFrame() {
    if (Instance.get() != this) return;
    // The pictures turn against the wheel, so they stay upright.
    if (SceneObject* w = rotateTransfrom.get()) {
        const Vec3 e = w->transform().localEulerAngles();
        for (const Ref<SceneObject>& c : ChildTransform)
            if (SceneObject* p = c.get()) p->transform().setLocalRotation(math::euler(e.x, e.y, -e.z));
    }
    const bool isReady = ready();
    showOwner(SpinButtonTimerText, !isReady);
    showOwner(SpinText, isReady);
    show(TimerIcon, !isReady);
    show(SpinIcon, isReady);
    show(SpinButtonAnim, isReady);
    if (Button* b = SpinButton.get()) b->setInteractable(isReady);
    if (Button* b = videoSpinButton.get()) b->setInteractable(!spinning);
    if (isReady) {
        if (Text* t = mainTimerText.get()) t->text = kReadyText;
    } else {
        const std::string text = RewardTimer::countdown(remainingSeconds(), "h : ", "m : ");
        if (Text* t = mainTimerText.get()) t->text = text;
        if (Text* t = SpinButtonTimerText.get()) t->text = text;
    }
}

double SpinWheel::draw() {
    if (nextValue) {
        const double v = *nextValue;
        nextValue.reset();
        return v;
    }
    return double(Engine::current().random().value());
}

void SpinWheel::Spin() {
    if (spinning || prize.empty()) return;
    const double v = draw();
    // Bikes come on top of the segment's coins and are granted before the wheel turns: 0.983 gives
    // bike 4, 0.99 gives both 4 and 6.
    if (v > 0.98) grantBike(4);
    if (v > 0.985) grantBike(6);
    startSpin(segmentFor(v, true), true);
}

void SpinWheel::SpinWithRewardedAd() {
    if (spinning) return;
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        if (GarageUI* menu = GarageUI::Instance.get()) menu->ShowWarning(AdsManager::kNoVideoText);
        return;
    }
    // Only the video is requested here; the spin itself is SpinWithAd, which onWake publishes as
    // AdsHooks::wheelSpinWithAd.
    ads->rewardIndex = 7;
    ads->ShowRewardedVideo();
}

void SpinWheel::SpinWithAd() {
    if (spinning || prize.empty()) return;
    startSpin(segmentFor(draw(), false), false);
}

void SpinWheel::startSpin(int n, bool freeSpin) {
    // With 6 prizes, a draw of segment 7 lands on 5. Callers have already ruled out an empty list,
    // which would give -1 here.
    if (n >= int(prize.size())) n = int(prize.size()) - 1;
    if (OnStartSpinAction) OnStartSpinAction(n);
    show(SpinBg, true);
    itemNumber = n;
    startRoutine(SpinTheWheel(float(randomTime) * 5, targetAngle(n), freeSpin));
    if (GarageUI* g = GarageUI::Instance.get())
        if (UiImage* shown = g->CurrentRewardImage.get())
            if (n < int(ChildTransform.size()) && ChildTransform[size_t(n)])
                if (UiImage* picture = ChildTransform[size_t(n)]->component<UiImage>()) shown->sprite = picture->sprite;
}

Routine SpinWheel::SpinTheWheel(float duration, float target, bool freeSpin) {
    spinning = true;
    if (AudioSource* a = SpinAudio.get()) a->play();
    const float start = wheelZ();
    const float turn = isClockwise ? -start - target : target - start;
    // This pointer is held across frames, so animationCurves must not be resized during a spin. An
    // index outside the list means a linear turn.
    const EasingCurve* curve =
        animationSelectNo >= 0 && animationSelectNo < int(animationCurves.size()) ? &animationCurves[size_t(animationSelectNo)] : nullptr;
    // speed scales the clock, not the angle: randomTime 2 gives a duration of 10, which speed 2
    // covers in 5 seconds. A zero duration skips the loop and its division.
    for (float t = 0; t < duration; t += speed * Time::deltaTime()) {
        const float u = t / duration;
        setWheelZ(start + turn * (curve ? curve->evaluate(u) : u));
        co_await wait::nextFrame();
    }
    // The loop ends before u is evaluated at 1, so this step sets the exact resting angle.
    setWheelZ(start + turn);
    spinning = false;
    const int n = itemNumber;
    if (OnEndSpinAction) OnEndSpinAction(n);
    show(SpinBg, false);
    GarageUI::addCoins(prize[size_t(n)]);
    if (GarageUI* g = GarageUI::Instance.get()) g->ShowScoreText();
    if (freeSpin) {
        // The wait restarts when the wheel comes to rest, not when the spin began; a video spin
        // leaves it alone.
        LastChestOpen = RewardTimer::now();
        RewardTimer::store(LastChestOpen);
        RewardTimer::scheduleReminder(msToWait);
    }
    if (Text* t = rewardGivenText.get()) t->text = format::money(prize[size_t(n)]) + " Coins";
    if (GarageUI* g = GarageUI::Instance.get()) show(g->SpinRewardGivenPanel, true);
    callLater(5, [this] { CloseRewardGivenPanel(); }, "CloseRewardGivenPanel");
}

// Segment 0 rests at angleSelected, so choice 1 puts it at 270 from the next spin on. Other values
// keep the current angle, and onFirstFrame sets it to 90.
void SpinWheel::SetAngleEnd(int choice) {
    switch (choice) {
        case 0: angleSelected = 90; break;
        case 1: angleSelected = 270; break;
        case 2: angleSelected = 180; break;
        case 3: angleSelected = 0; break;
        default: break;
    }
}

void SpinWheel::CloseRewardGivenPanel() {
    if (GarageUI* g = GarageUI::Instance.get()) show(g->SpinRewardGivenPanel, false);
}
