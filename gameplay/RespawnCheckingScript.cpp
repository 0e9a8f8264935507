/*
 * Checks one checkpoint's isCollect flag when the bike arrives and, if it is unset, has the camera
 * rig reset the bike.
 */
#include "gameplay/RespawnCheckingScript.h"

#include "bike/BikeCamera.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "gameplay/DetectCheckPoint.h"

using namespace qf;

void RespawnCheckingScript::onFirstFrame() { camera = Engine::current().findWithTag("MainCamera"); }

void RespawnCheckingScript::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Bike")) return;
    SceneObject* cp = cpOjbect.get();
    DetectCheckPoint* d = cp ? cp->component<DetectCheckPoint>() : nullptr;
    // With no checkpoint set, or one without DetectCheckPoint, the trap does nothing.
    if (!d || d->isCollect) return;
    if (SceneObject* c = camera.get())
        if (auto* rig = c->component<BikeCamera>()) rig->RestBikePosition();
}
