#pragma once
#include <vector>

#include "bike/BikeUIClass.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

class BikeControl;
class Camera;
class Rigidbody;

// The gameplay camera rig: chases the bike from behind and above, pulls in when a
// wall is in the way, widens the view with speed, cycles fixed viewpoints, looks
// at the thrown rider in a crash and keeps the HUD gauges. The on-screen controls
// and the reset buttons talk to the bike through it.
class BikeCamera : public Component {
public:
    Ref<Camera> mainCam;
    Ref<SceneObject> vehicleRoot;
    Ref<SceneObject> target;
    Ref<SceneObject> BikerMan;
    Ref<SceneObject> lastPosition;
    float smooth = 0.3f;
    float distance = 5;
    float height = 1;
    float Angle = 20;
    std::vector<Ref<SceneObject>> cameraSwitchView;
    BikeUIClass BikeUI;
    unsigned lineOfSightMask = 0;
    float yVelocity = 0;
    int Switch = 0;
    int gearst = 0;
    float restTime = 0;
    Ref<Rigidbody> myRigidbody;
    Ref<BikeControl> bikeScript;
    int PLValue = 0;
    float respawnOffset = 0.5f;

    // On-screen controls.
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool held);
    void BikeShift(bool held);
    void CameraSwitch();
    void SwitchCam();
    void PoliceLightSwitch();
    // Reset buttons.
    void RestBike();
    void RestBikePosition();
    void ResetBikePos();

    void onFirstFrame() override;
    void onFrame() override;

private:
    void nextView();
    void updateGauges();
    void chase(float dt);
    // The chase view at heading y: behind and above the bike, in front of any wall between.
    void placeBehind(float y);
    // `at`, or the point in front of the first wall on the line from the pivot to it.
    Vec3 inFrontOfWalls(const Vec3& pivot, const Vec3& at) const;
    // After a reset: the chase view behind the bike at once.
    void snapBehind();
    float yaw() const;
    // The latest reset checkpoint reached in the current mission, or null.
    SceneObject* latestResetCheckPoint() const;
    void upright(Rigidbody& body);
};

}  // namespace qf
