/*
 * Handles the end target's colours and effects and the timed step after parking. LevelEndProp
 * publishes itself through the shared Instance, and ParkingAlertEvent uses that reference to start
 * the effects once its routine has waited.
 */
#include "gameplay/LevelEndProp.h"

#include "engine/core/Engine.h"
#include "ui/CanvasManager.h"

using namespace qf;

void LevelEndProp::onWake() {
    // The first prop to wake keeps Instance; a later one removes itself.
    if (!Instance) Instance = this;
    else if (Instance.get() != this) destroy(*this);
}

void LevelEndProp::onDestroy() {
    // A removed duplicate must not clear the reference to the prop that holds Instance.
    if (Instance.get() == this) Instance = nullptr;
}

void LevelEndProp::onFirstFrame() {
    fadeTo(Color(0, 0, 0, 1));
    object().tag = "LevelComplete";
}

void LevelEndProp::ParkNow() { fadeTo(Color(0, 1, 0, 1)); }

void LevelEndProp::LevelEndParticle() {
    for (auto& fx : ConfetiFx)
        if (SceneObject* o = fx.get()) o->setActive(true);
    if (SceneObject* o = ClapAudioSource.get()) o->setActive(true);
}

void LevelEndProp::fadeTo(Color to) {
    Tweens& tweens = Engine::current().tweens();
    auto fade = [&](MeshRenderer* r) {
        if (!r) return;
        // The tween runs on after this call returns, so its callback holds a Ref and skips the
        // update once the renderer is gone.
        Ref<MeshRenderer> ref(*r);
        // Each material keeps its own see-through: only the colour changes.
        const Color target(to.r, to.g, to.b, r->color().a);
        tweens.color(r, r->color(), target, kFade).onUpdateColor([ref](Color c) {
            if (MeshRenderer* m = ref.get()) m->setColor(c);
        });
    };
    fade(ParkObject.get());
    fade(object().component<MeshRenderer>());
}

void ParkingAlertEvent::onEnable() { startRoutine(played()); }

Routine ParkingAlertEvent::played() {
    co_await wait::realSeconds(kShowTime);
    ParkingEnd();
}

void ParkingAlertEvent::ParkingEnd() {
    // The two steps are independent: without a prop the HUD still moves on.
    if (LevelEndProp* p = LevelEndProp::Instance.get()) p->LevelEndParticle();
    if (CanvasManager* hud = CanvasManager::instance.get()) hud->AfterPark();
}
