#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

class BombDiffuseScript;
class ActivateDelieverPoint;

namespace qf {
class Text;
class UiImage;
}  // namespace qf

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
    // The boss chase: how far the bike is from the boss car.
    Ref<SceneObject> distancePanel;  // "DistancePanel"
    Ref<Text> distanceText;
    // The rescue: the rescued car's health and the enemy's.
    Ref<SceneObject> rescueHealthPanel;  // "RescueHealthPanel"
    Ref<UiImage> carHealthImage, enemyHealthImage;
    Ref<Text> carHealthText, enemyHealthText;
    // Survive the attack: the player's health.
    Ref<SceneObject> playerHealthPanel;  // "PlayerHealthPanel"
    Ref<UiImage> playerHealthImage;
    Ref<Text> playerHealthText;
    // Beside the timer: an arrow from the camera's heading to the running
    // mission's nearest goal, and how far it is.
    Ref<SceneObject> objectivePointerPanel;  // "ObjectivePointer"
};

// Keeps the objective pointer on the nearest goal of the running mission (a pick-up,
// the bomb, the bag or its drop-off, the next checkpoint); hidden without one.
class ObjectivePointer : public Component {
public:
    Ref<SceneObject> panel;
    Ref<SceneObject> arrow;  // turned in the screen plane; at roll 0 it points ahead
    Ref<Text> distanceText;

    // The live goal nearest to `from` under a mission's root, or null.
    static SceneObject* nearestGoal(SceneObject& missionRoot, Vec3 from);
    void onLateFrame() override;
};

MissionHud buildMissionHud();
void buildBombDiffusePanel(SceneObject& canvas, MissionHud& out);
void buildDeliveryHintPanel(SceneObject& canvas, MissionHud& out);
void buildDistancePanel(SceneObject& canvas, MissionHud& out);
void buildRescueHealthPanel(SceneObject& canvas, MissionHud& out);
void buildPlayerHealthPanel(SceneObject& canvas, MissionHud& out);
void buildObjectivePointer(SceneObject& canvas, MissionHud& out);

}  // namespace qf::content
