#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qf {
class BikeControl;
}

namespace qf::content {

class Autopilot;

// What a ride-test run reports at exit.
struct RideReport {
    std::string bike;
    std::string autopilot;  // empty for a ride by hand
    float seconds = 0;
    float top_speed = 0;
    float distance_m = 0;
    int crashes = 0;
    int gear_max = 0;
    int skid_sections = 0;
    float brake_distance_m = -1;  // brake-test only
    bool finished = false;        // the autopilot ran to its end

    std::string toJson() const;
};

// Watches the ride and keeps the report current every frame, so it outlives the scene.
class RideRecorder : public Component {
public:
    Ref<BikeControl> bike;
    Ref<Autopilot> autopilot;

    static RideReport& report();

    void onWake() override;
    void onFrame() override;
    void onLateFrame() override;

private:
    Vec3 last_{0.0f};
    bool hasLast_ = false;
    bool wasCrashed_ = false;
};

}  // namespace qf::content
