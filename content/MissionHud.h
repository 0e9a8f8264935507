#pragma once
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class BombDiffuseScript;
class ActivateDelieverPoint;

namespace qf::content {

// The mission panels of the gameplay scene, on a canvas of their own above the
// riding HUD and below the panels that stop play. Each panel is built by its own
// function and starts hidden; the mission objects show and hide them.
struct MissionHud {
    Ref<SceneObject> root;  // "MissionHUD"
    // The defuse panel: a button held with the mouse, a finger or the E key, and
    // the radial image that empties while it is held.
    Ref<SceneObject> bombDiffusePanel;  // "BombDiffusePanel"
    Ref<BombDiffuseScript> bombDiffuse;
    // What a picked-up money bag says: where to take it, and an OK button.
    Ref<SceneObject> deliveryHintPanel;  // "descriptionImage"
    Ref<ActivateDelieverPoint> deliveryHint;
};

MissionHud buildMissionHud();
void buildBombDiffusePanel(SceneObject& canvas, MissionHud& out);
void buildDeliveryHintPanel(SceneObject& canvas, MissionHud& out);

}  // namespace qf::content
