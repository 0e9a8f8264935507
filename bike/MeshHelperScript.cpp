/*
 * Blinks a bike by switching its listed renderers from a timed routine, reached through a shared
 * hook.
 */
#include "bike/MeshHelperScript.h"

#include "bike/BikeCameraHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace qf {

void MeshHelperScript::onWake() {
    // The first helper to wake installs the hook for all. The lambda captures nothing and looks up
    // the helper on the bike it is given.
    if (BikeCameraHooks::blink) return;
    BikeCameraHooks::blink = [](SceneObject& bike) {
        if (auto* helper = bike.componentInChildren<MeshHelperScript>()) helper->Blink();
    };
}

void MeshHelperScript::Blink() { startRoutine(blinking()); }

Routine MeshHelperScript::blinking() {
    // Off at 0 s, on at 0.15, off at 0.3, on at 0.45; the last step must be on, or the bike stays
    // hidden.
    SetMeshOff();
    co_await wait::seconds(0.15f);
    SetMeshOn();
    co_await wait::seconds(0.15f);
    SetMeshOff();
    co_await wait::seconds(0.15f);
    SetMeshOn();
}

void MeshHelperScript::SetMeshOn() { setAll(true); }
void MeshHelperScript::SetMeshOff() { setAll(false); }

void MeshHelperScript::setAll(bool on) {
    for (auto* list : {&bikeMeshes, &playerMeshes})
        for (auto& r : *list)
            if (MeshRenderer* m = r.get()) m->setEnabled(on);
}

}  // namespace qf
