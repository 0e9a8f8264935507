/*
 * Measures a bike ride frame by frame into one shared report and writes that report out as JSON.
 * Waking clears the numbers, each frame adds to them, and the late frame copies in what the
 * autopilot says of itself. The report is a function static, not a member, so it stays readable
 * once the recorder is gone; two recorders running at once would write into the same one.
 */
#include "bots/RideRecorder.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bots/Autopilot.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace qf::content {

std::string RideReport::toJson() const {
    // JSON has no infinity or NaN, so such a value goes out as -1.
    auto finite = [](float v) { return std::isfinite(v) ? double(v) : -1.0; };
    nlohmann::json j{{"bike", bike},
                     {"autopilot", autopilot},
                     {"seconds", finite(seconds)},
                     {"top_speed", finite(top_speed)},
                     {"distance_m", finite(distance_m)},
                     {"crashes", crashes},
                     {"gear_max", gear_max},
                     {"skid_sections", skid_sections},
                     {"finished", finished}};
    // The field starts at -1, so the key is left out unless a braking distance was recorded.
    if (brake_distance_m >= 0) j["brake_distance_m"] = brake_distance_m;
    return j.dump(2) + "\n";
}

RideReport& RideRecorder::report() {
    static RideReport r;
    return r;
}

void RideRecorder::onWake() {
    // The names are copied first because the reset below wipes them too.
    std::string name = report().bike, pilot = report().autopilot;
    report() = RideReport{};
    report().bike = name;
    report().autopilot = pilot;
}

void RideRecorder::onFrame() {
    BikeControl* b = bike.get();
    if (!b) return;
    RideReport& r = report();
    r.seconds += Time::deltaTime();
    if (std::isfinite(b->speed) && b->speed > r.top_speed) r.top_speed = b->speed;
    if (b->currentGear > r.gear_max) r.gear_max = b->currentGear;
    // Counts only the change into a crash, so one that lasts many frames is one crash.
    if (b->crash && !wasCrashed_) ++r.crashes;
    wasCrashed_ = b->crash;

    Vec3 p = b->transform().position();
    // Height is ignored, so a bouncing bike gains no distance; the first frame has no earlier
    // position and adds nothing.
    if (hasLast_) r.distance_m += glm::length(Vec2(p.x - last_.x, p.z - last_.z));
    last_ = p;
    hasLast_ = true;

    if (Skidmarks* marks = Engine::current().findObjectOfType<Skidmarks>()) r.skid_sections = marks->numMarks;
}

void RideRecorder::onLateFrame() {
    // After every frame update, so a run that ended this frame is counted.
    if (Autopilot* a = autopilot.get()) {
        report().finished = a->done();
        if (a->brakeDistance() > 0) report().brake_distance_m = a->brakeDistance();
    }
}

}  // namespace qf::content
