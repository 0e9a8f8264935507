/*
 * Puts one bike of the garage catalogue on display and decides which bike the gameplay scene
 * rides. The browse and select methods move bikeIndex and end in show(), which hides the old
 * model, fills the three stat bars, sets the price label and restarts the fade panel. show() also
 * records the index in the static lastShown_, so bikeToRide() can still read it once the garage is
 * gone. The models must exist, made in onWake, before show() has anything to switch on.
 */
#include "ui/BikeHandler.h"

#include "engine/core/Format.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "gameplay/GameplayHooks.h"
#include "ui/AutoDisable.h"
#include "ui/GarageUI.h"

using namespace qf;

namespace {
void setActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}

void tweenBar(Component& owner, const Ref<UiImage>& bar, float to) {
    UiImage* image = bar.get();
    if (!image) return;
    image->setFillAmount(0);
    Ref<UiImage> target = bar;
    // The update looks the bar up again through its Ref, so a bar destroyed within the half second
    // is skipped.
    Engine::current().tweens().value(&owner, 0, to, 0.5f).setRealtime().onUpdate([target](float v) {
        if (UiImage* i = target.get()) i->setFillAmount(v);
    });
}
}  // namespace

void BikeHandler::onWake() {
    GameplayHooks::garageBikeIndex = [] { return shownIndex(); };
    // The shorter list sets the bound, so an entry without a template keeps the bikeObject it had.
    for (size_t i = 0; i < allBikes.size() && i < AllBikesObject.size(); ++i) {
        SceneObject& model = Engine::current().instantiate(AllBikesObject[i], showroom.get());
        model.setActive(false);
        allBikes[i].bikeObject = model;
    }
}

void BikeHandler::onFirstFrame() {
    if (!instance) instance = this;
}

void BikeHandler::onDestroy() {
    // A second handler going away must not clear the reference to the first.
    if (instance.get() == this) instance = {};
}

void BikeHandler::SelectedBike(int index) {
    int previous = bikeIndex;
    bikeIndex = index;
    Engine::current().store().setInt("BikeSelect", index);
    show(previous, true);
}

void BikeHandler::NextBike() {
    if (allBikes.empty()) return;
    int previous = bikeIndex;
    // Wraps at the end: with 5 bikes, index 4 goes to 0, and PreviousBike takes 0 back to 4.
    bikeIndex = bikeIndex + 1 >= int(allBikes.size()) ? 0 : bikeIndex + 1;
    show(previous, false);
}

void BikeHandler::PreviousBike() {
    if (allBikes.empty()) return;
    int previous = bikeIndex;
    bikeIndex = bikeIndex - 1 < 0 ? int(allBikes.size()) - 1 : bikeIndex - 1;
    show(previous, false);
}

void BikeHandler::show(int previous, bool hideAll) {
    GarageUI* ui = GarageUI::Instance.get();
    if (ui) {
        setActive(ui->BikeSpawnParticle, false);
        if (AutoDisable* fade = ui->FadePanel.get()) {
            fade->object().setActive(false);
            // Set after the hide, because AutoDisable's onDisable writes its own value there, 3
            // for a warning image.
            fade->TimeToDisable = 1;
        }
    }
    auto hide = [&](int i) {
        if (i < 0 || i >= int(allBikes.size())) return;
        setActive(allBikes[size_t(i)].bikeObject, false);
        if (Text* t = allBikes[size_t(i)].priceText.get()) t->object().setActive(false);
    };
    if (hideAll) {
        for (int i = 0; i < int(allBikes.size()); ++i) hide(i);
    } else {
        hide(previous);
    }
    // A stored choice outside the catalogue shows nothing but stays the index.
    if (bikeIndex < 0 || bikeIndex >= int(allBikes.size())) return;
    // Recorded only past the range check, so browsing state from a bad stored choice never reaches
    // bikeToRide().
    lastShown_ = bikeIndex;
    const Bike& bike = allBikes[size_t(bikeIndex)];
    setActive(bike.bikeObject, true);
    tweenBar(*this, BikeEngineValueBar, bike.bikeEngineValue);
    tweenBar(*this, BikeBrakeValueBar, bike.bikeBrakeValue);
    tweenBar(*this, BikeFuelValueBar, bike.bikeFuelValue);
    // An owned bike is the player's: its price is not shown above RIDE.
    if (Text* t = bike.priceText.get()) {
        t->object().setActive(!GarageUI::isBikeOwned(bikeIndex));
        t->text = format::money(bike.bikePrice);
    }
    if (ui)
        if (AutoDisable* fade = ui->FadePanel.get()) fade->object().setActive(true);
    startRoutine(spawnEffect());
}

Routine BikeHandler::spawnEffect() {
    co_await wait::seconds(0.22f);
    int q = GarageUI::GameQualityLevel();
    if (q == 2 || q == 3)
        if (GarageUI* ui = GarageUI::Instance.get()) setActive(ui->BikeSpawnParticle, true);
}

// Both candidates must be below count and owned. With count 3, last shown 4 and an owned stored 2,
// the result is 2; if 2 is not owned it is 0, which is returned without an ownership test.
int BikeHandler::bikeToRide(int count) {
    auto usable = [count](int i) { return i >= 0 && i < count && GarageUI::isBikeOwned(i); };
    if (lastShown_ && usable(*lastShown_)) return *lastShown_;
    int stored = Engine::current().store().getInt("BikeSelect", 0);
    return usable(stored) ? stored : 0;
}
