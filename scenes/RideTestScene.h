#pragma once
#include <string>

#include "engine/core/Math.h"

namespace qf {
class Scene;
class SceneObject;
}

namespace qf::content {

// How the next ride-test scene is set up. An empty autopilot leaves the riding to
// the player; keyboard riding uses the controller's own keyboard mode instead of
// the on-screen controls. Returns false (and changes nothing) for an unknown
// autopilot or bike.
bool setRideTestOptions(const std::string& autopilotName, const std::string& reportPath, int bike = 0,
                        bool keyboard = false);
// "full-throttle, brake-test, wall-crash".
std::string autopilotNames();

// Flat street and dirt with a ramp, a curve and two walls; the chase camera, the
// on-screen pedals, steering, hand brake and nitro wired to the camera, and the
// gauges. The bike starts at the origin facing +z down a 3 km straight.
void buildRideTestScene(Scene& scene);

// A flat slab of ground from min to max, tagged for the tyres. Its top is a tiled
// triangle mesh, which keeps wheel rays exact however large the slab is.
SceneObject& buildGround(const std::string& name, const std::string& tag, Vec3 min, Vec3 max, Color color);

// Writes the report of the last ride-test run to the report path, as JSON. True
// when there is nothing to write or it was written.
bool writeRideReport();
// The same, giving why it failed ("" when written or not asked for).
std::string writeRideReportWhy();

}  // namespace qf::content
