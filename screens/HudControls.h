#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bike/BikeUIClass.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Image.h"

namespace qf {
class BikeCamera;
class CanvasGroup;
class Component;
class UiImage;
}  // namespace qf

namespace qf::content {

struct HudControlsOptions {
    bool touch = true;         // pedals, steering, hand brake and nitro on screen
    bool leftLayout = false;   // a mirrored left-hand layout beside the right-hand one
    bool policeLights = false; // the police-light button
    // The siren button calls this; no button without it.
    std::function<void()> siren;
    Sprite sirenSprite;
    // Every button press plays this (the click sound); may be empty.
    std::function<void()> click;
    std::string help;
    int sortingOrder = 5;
};

// What a scene wires to the HUD's control layer.
struct HudControlsParts {
    Ref<SceneObject> canvas;
    Ref<SceneObject> rightControls, leftControls;  // left is empty without a left layout
    std::vector<Ref<SceneObject>> handBrakeButtons, nitroButtons;  // one per layout
    std::vector<Ref<UiImage>> sirenButtonImages;
    // What hides a layout (alpha 0, no pointers) while keys drive; one per layout.
    std::vector<Ref<CanvasGroup>> controlGroups;
    BikeUIClass gauges;
};

// The on-screen control layer of a riding HUD: a layout of pedals (press and
// release), steering, hand brake and nitro per hand, the reset, view, siren and
// police-light buttons, all bound to the chase camera's operations, and the
// speed, gear, revolution and nitro gauges the camera keeps up to date.
class HudControls {
public:
    static HudControlsParts build(BikeCamera& camera, const HudControlsOptions& options = {});
    static void show(const std::vector<Ref<SceneObject>>& buttons, bool on);
    // Keyboard (W/S, A/D or arrows, Space, Shift, C, R) onto the camera's operations,
    // beside the on-screen buttons: it writes only when a key changes, so a held
    // button is not overridden.
    static Component& addKeyboardPedals(SceneObject& host, BikeCamera& camera);
};

}  // namespace qf::content
