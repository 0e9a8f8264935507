#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bots/BikeRider.h"
#include "engine/core/Math.h"

namespace qf::content {

// A scripted rider for the ride-test scene. It rides only through the chase
// camera's control operations, as the on-screen buttons do, holds its lane with
// the steering, and quits the game when its run is over.
//  full-throttle: throttle held for `runTime` seconds.
//  brake-test:    throttle to speed 100, then the hand brake into a gentle bend until
//                 the bike stands.
//  wall-crash:    throttle and nitro at the far wall until the rider is thrown,
//                 then waits for him to be seated again. The throttle on the flat
//                 tops out short of a crash, so a short run before the wall the bike
//                 is launched at `launchSpeed`, as off a ramp.
class Autopilot : public BikeRider {
public:
    enum class Kind { FullThrottle, BrakeTest, WallCrash };

    static std::optional<Kind> parse(std::string_view name);
    static const std::vector<std::string>& names();

    Kind kind = Kind::FullThrottle;
    float laneX = 0;           // world x of the lane centre; the lane runs along +z
    float runTime = 20;        // full-throttle length, seconds
    float brakeFromSpeed = 100;
    float brakeSteer = 0.3f;  // bars held while the hand brake is on
    float timeout = 120;       // every run ends by then
    float launchSpeed = 210;   // wall-crash: speed put on the bike near the wall
    float launchRun = 20;      // wall-crash: metres before the wall's face
    bool quitWhenDone = true;

    bool done() const { return done_; }
    // Metres from the start of braking to standstill (brake-test).
    float brakeDistance() const { return brakeDistance_; }
    bool crashed() const { return crashed_; }

    void onFrame() override;

private:
    void holdLane();
    void finish();

    float elapsed_ = 0;
    int phase_ = 0;
    float phaseTime_ = 0;
    bool done_ = false;
    bool crashed_ = false;
    bool launched_ = false;
    float brakeDistance_ = 0;
    Vec3 brakeStart_{0.0f};
};

}  // namespace qf::content
