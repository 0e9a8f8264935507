#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace qf {

class MeshRenderer;
class Rigidbody;
class SceneObject;

// One car of the city traffic. It holds where it is on the road graph; the
// TrafficSystem decides how fast it may go and moves it every physics step.
// The object carries a kinematic body and a box, so the bike can run into it.
class TrafficCar : public Component {
public:
    // Footprint and height in metres; the model's origin is on the road under its centre.
    static constexpr float kWidth = 1.9f;
    static constexpr float kLength = 4.4f;
    static constexpr float kHeight = 1.5f;
    static Vec2 halfExtents() { return {kWidth * 0.5f, kLength * 0.5f}; }

    int lane = -1;          // lane or turn path of the road graph
    float s = 0;            // metres along it
    float speed = 0;        // m/s
    float cruise = 1;       // share of the speed limit this driver likes
    std::vector<int> route; // lanes after the current one, in order
    int heldTurn = -1;      // the turn path this car may enter or is crossing
    Vec3 position{0.0f};    // where the system last put it, and its heading
    Vec3 heading{0, 0, 1};
    double stoppedSince = -1;
    Ref<Rigidbody> body;    // its own body, as create made it
    // Where the system last put it: a car that has not moved is not put again.
    int placedLane = -1;
    float placedS = -1;
    int placedNext = -1;

    // A car object with its model, body and collider under `parent`, placed at the pose.
    static TrafficCar& create(SceneObject& parent, int colour, const Vec3& position, const Quat& rotation);
    // Looks a car may take: each paint colour on each body shape. Look `colour`
    // wears paint colour % (paints) on body colour / (paints), so the first looks
    // are the paints on the first body.
    static int colourCount();
    // The model of one look, shared by every car of that look.
    static MeshPtr model(int colour);
    // Its plainer stand-in beyond kFarDistance from the camera (null: none).
    static MeshPtr farModel(int colour);
    // Past this the near model's small parts no longer read at the window's size.
    static constexpr float kFarDistance = 30;
    // Shows a look on a renderer: the model near, the far model beyond kFarDistance.
    static void wear(MeshRenderer& renderer, int colour);
    // Who models a look (paint, body shape 0 .. kBodies - 1); plain boxes without one.
    static constexpr int kBodies = 3;
    using ModelMaker = std::function<MeshPtr(Color paint, int body)>;
    static void setModelMaker(ModelMaker make, ModelMaker far = nullptr);
    Color paint() const { return paint_; }

private:
    Color paint_;
};

}  // namespace qf
