/*
 * Judges a bike's pass through a trigger volume by its speed. The first tagged collider to enter
 * may spawn an effect, then either runs the bound event or shows the low-speed notice. The enter
 * and exit handlers share a count that keeps the bike's other colliders from judging the same pass
 * again, and disabling clears it.
 */
#include "gameplay/TriggerEnterExit.h"

#include "bike/BikeControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

using namespace qf;

void TriggerEnterExit::onTriggerEnter(Collider& other) {
    SceneObject& hit = other.object();
    if (hit.tag != ActivatorTag) return;
    // Several colliders of one bike enter together: the first one is the pass.
    if (bikeCollidersInside_++ > 0) return;
    GameManager* gm = GameManager::instance.get();
    CanvasManager* hud = CanvasManager::instance.get();
    // The collider is already counted here, so a pass begun during a running capture stays ignored
    // until the bike has left.
    if (gm && gm->speedCaptureRunning()) return;

    const int quality = GarageUI::GameQualityLevel();
    if (gm && gm->SpeedCheckParticle && (quality == 2 || quality == 3)) {
        BikeControl* owner = gm->currentBikeControl.get();
        SceneObject& fx = instantiate(gm->SpeedCheckParticle, owner ? &owner->object() : nullptr,
                                      hit.transform().position(), hit.transform().rotation());
        fx.setActive(true);
        if (auto* a = fx.componentInChildren<AudioSource>()) a->play();
    }
    if (hud) hud->speedToBeCapture = speedToBeCapture;

    BikeControl* bike = hit.componentInParent<BikeControl>();
    if (bike && bike->speed >= speedToBeCapture) {
        if (hud)
            if (Text* t = hud->speedText.get()) t->text = format::general(bike->speed);
        onSpeedReached.invoke();
    } else if (hud) {
        hud->ShowNotification(kLowSpeed);
    }
}

void TriggerEnterExit::onTriggerExit(Collider& other) {
    // The zero check keeps an exit that arrives after onDisable from driving the count negative.
    if (other.object().tag == ActivatorTag && bikeCollidersInside_ > 0) --bikeCollidersInside_;
}

// A hidden trap gets no exits: it counts afresh when shown again.
void TriggerEnterExit::onDisable() { bikeCollidersInside_ = 0; }
