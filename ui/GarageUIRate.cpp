// The menu's rate prompt and its rate buttons (part of GarageUI).
#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "ui/AnalyticsEvents.h"
#include "ui/GarageUI.h"
#include "ui/StorePage.h"

using qf::show;

// Each call past the first-launch gate adds one to the stored count. Counting from 0, the third
// call reaches 3, shows the prompt and resets the count, so the next one is three calls away.
void GarageUI::RateUsCheck() {
    // Not on the first launch.
    if (qf::Engine::current().store().getInt("Is2ndTime", 0) < 2) return;
    setRateUsCount(RateUsCount() + 1);
    // The refusal count that RateusNoButtonFn raises still passes at 2 and blocks at 3. A set
    // rated mark blocks as well.
    if (RateUsNoCount() <= 2 && RateUsCount() >= 3 && isAlreadyRateUs() == 0) {
        show(RateUsPanel, true);
        for (auto& o : OtherThanThanksObject) show(o, true);
        for (auto& s : SelectedStars) show(s, false);
        show(ThanksText, false);
        setRateUsCount(0);
    }
}

void GarageUI::OpenStorePage() { StorePage::open(); }

// A number outside 1..5 only puts the stars out; it is still reported.
void GarageUI::RateUsStarButton(int n) {
    for (auto& s : SelectedStars) show(s, false);
    if (n >= 1 && n <= 5) {
        for (int i = 0; i < n && i < int(SelectedStars.size()); ++i) show(SelectedStars[size_t(i)], true);
        // A second star within the wait replaces the first: the page opens once at most.
        if (rateRoutine_) stopRoutine(rateRoutine_);
        rateRoutine_ = startRoutine(RateStars(n));
    }
    AnalyticsEvents::rateUsStar(n);
}

// The lit stars stay for a second, then the thanks for another; only 4 or 5 stars open the store
// page. The rated mark is set after both waits, so a stopped run leaves it unset.
qf::Routine GarageUI::RateStars(int n) {
    co_await qf::wait::seconds(1);
    show(ThanksText, true);
    for (auto& o : OtherThanThanksObject) show(o, false);
    co_await qf::wait::seconds(1);
    if (n > 3) OpenStorePage();
    show(RateUsPanel, false);
    setIsAlreadyRateUs(1);
    // Cleared so that a later star does not stop a finished routine.
    rateRoutine_ = {};
}

void GarageUI::RateusYesButtonFn() {
    ButtonClick("Rate Us Yes Button", "Rate Us Panel");
    setIsAlreadyRateUs(1);
    OpenStorePage();
}

void GarageUI::RateusNoButtonFn() {
    ButtonClick("Rate Us No Button", "Rate Us Panel");
    setRateUsNoCount(RateUsNoCount() + 1);
    show(RateUsPanel, false);
}

void GarageUI::MainMenuRateUsButtonFn() {
    ButtonClick("Rate Us Button", "Main Menu Panel");
    setIsAlreadyRateUs(1);
    OpenStorePage();
}

void GarageUI::RateUs() {
    ButtonClick("Rate Us", "Main Menu Panel");
    setIsAlreadyRateUs(1);
    OpenStorePage();
}

void GarageUI::YesToRate() {
    ButtonClick("Yes To Rate", "Rate US");
    OpenStorePage();
}

void GarageUI::NotToRate() { show(rateUsPanel, false); }
