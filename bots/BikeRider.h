#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class BikeCamera;
class BikeControl;
class RoadGraph;
class SceneObject;
}  // namespace qf

namespace qf::content {

class LevelRider;

// What every scripted rider shares, as a player's hands would: it reads the bike it
// rides, drives it only through the chase camera's control operations (the calls
// the on-screen buttons make), and gets the bike back up after a fall or when it is
// stuck against a wall. Each bot adds only its own plan.
class BikeRider : public Component {
public:
    // The chase camera driven. Left empty, the rider drives the game manager's
    // camera and its current bike (the city bots).
    Ref<BikeCamera> camera;

    // A street rider on `on` driving `camera`, switched off until it is given a
    // route: the level bot tuned for the city's streets.
    static LevelRider& addStreetRider(SceneObject& on, BikeCamera& camera);

protected:
    static constexpr float kDownFor = 2.5f;   // seconds fallen before the bike is reset
    static constexpr float kStuckFor = 4.0f;  // seconds held on the throttle without moving

    // The camera and bike ridden now, or null while there is none.
    BikeCamera* rideCamera() const;
    BikeControl* rideBike() const;

    // The controls, as the buttons give them.
    void throttle(float amount);  // forward pedal, 0 to 1
    void brake(float amount);     // back pedal, 0 to 1
    void steer(float bars);       // -1 full left to 1 full right
    void handBrake(bool on);
    void nitro(bool on);
    // Pedals and bars let go.
    void letGo();
    // Pedals and bars let go, the hand brake held, the street rider off: the bike stands.
    void standStill();

    // Counts a fall and a stall (the throttle held with no speed); after kDownFor
    // seconds down or kStuckFor stuck, the camera's reset stands the bike up and
    // onRecovered() tells the bot to drop its plan. True while the bike is down or
    // has just been reset, when the bot waits.
    bool recover();
    virtual void onRecovered(bool crashed) { (void)crashed; }

    // City bots: the street rider they drive with (added on first use) and the road graph.
    LevelRider& streetRider();
    LevelRider* streetRiderIfAny() const;
    const RoadGraph& roads();

private:
    float crashed_ = 0, stuck_ = 0;
    Ref<LevelRider> street_;
    std::shared_ptr<const RoadGraph> roads_;
};

}  // namespace qf::content
