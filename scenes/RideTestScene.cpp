/*
 * Builds a test ground for riding one bike, by hand or by autopilot, and writes a report of the
 * run. setRideTestOptions checks and stores the choices, buildRideTestScene reads them when the
 * scene is built, and writeRideReport uses the stored path afterwards; the options must therefore
 * be set before the scene loads. The builder lays the ground first, then makes the bike, the
 * camera that follows it, the controls and the recorder, each linked to the ones before. The
 * recorder's report is shared through RideRecorder::report(), which is how the writing functions
 * reach it without the scene.
 */
#include "scenes/RideTestScene.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <functional>
#include <vector>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "bots/Autopilot.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "screens/HudControls.h"
#include "bots/RideRecorder.h"
#include "models/ShadowGroundProbe.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/SafeFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiImage.h"
#include "ui/CanvasManager.h"

namespace qf::content {
namespace {

// The defaults mean a player's ride on the first bike with the on-screen controls and no report
// file.
struct Options {
    std::string autopilot;
    std::string report;
    int bike = 0;
    bool keyboard = false;
};
// One shared set, created on first use, that carries the choices from setRideTestOptions to the
// scene builder and the report writer.
Options& options() {
    static Options o;
    return o;
}

// Walls and the ramp: what the chase camera's line of sight stops at.
constexpr int kObstacleLayer = 10;
constexpr float kStraightEnd = 3200;  // z of the far wall: long enough to pass speed 180 with nitro

// Makes a solid box between two corners, where min must be the lower one on each axis. The plaza
// wall, from (-60, 0, 240) to (-20, 2.5, 246), gets its centre at (-40, 1.25, 243) and the size
// (40, 2.5, 6). The scale goes on the child that is drawn, because the collider already has the
// full size and a scaled parent would enlarge it again.
SceneObject& slab(const std::string& name, const std::string& tag, Vec3 min, Vec3 max, Color color,
                  int layer = Layers::kDefault) {
    SceneObject& o = createObject(name);
    o.tag = tag;
    o.layer = layer;
    Vec3 size = max - min;
    o.transform().setPosition((min + max) * 0.5f);
    o.addComponent<BoxCollider>(size);
    SceneObject& look = createObject("Surface", &o);
    look.transform().setLocalScale(size);
    look.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), Material::colored(color));
    return o;
}

// Adds something to look at but no collider, so the bike rides through it. The yaw is in degrees.
void paint(const std::string& name, Vec3 centre, Vec3 size, float yaw, Color color) {
    SceneObject& o = createObject(name);
    o.transform().setPosition(centre);
    o.transform().setRotation(math::euler(0, yaw, 0));
    o.transform().setLocalScale(size);
    o.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), Material::colored(color));
}

}  // namespace

// Only the top, at max.y, is solid; the box below it is just drawn. The collider's vertices are in
// world coordinates, so the object itself has to stay at the origin, and the visible child is
// moved and scaled instead. Tiles are up to 50 wide, and those at the far edges are cut to fit:
// the straight runs from z = -60 to 3220, which makes 65 full tiles and a last one 30 long.
SceneObject& buildGround(const std::string& name, const std::string& tag, Vec3 min, Vec3 max, Color color) {
    SceneObject& o = createObject(name);
    o.tag = tag;
    const float tile = 50;
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    // The small margin keeps rounding from adding a sliver of a tile when x or z ends up a hair
    // short of the edge.
    for (float x = min.x; x < max.x - 1e-3f; x += tile)
        for (float z = min.z; z < max.z - 1e-3f; z += tile) {
            float x1 = std::min(x + tile, max.x), z1 = std::min(z + tile, max.z);
            // Index of this tile's first corner, taken before the four corners are added. Both
            // triangles go round in the same direction, so they face the same way; reordering the
            // corners would turn the ground over.
            uint32_t b = uint32_t(v.size());
            v.insert(v.end(), {Vec3(x, max.y, z), Vec3(x, max.y, z1), Vec3(x1, max.y, z1), Vec3(x1, max.y, z)});
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    o.addComponent<MeshCollider>().setMesh(std::move(v), std::move(idx));
    SceneObject& look = createObject("Surface", &o);
    look.transform().setPosition((min + max) * 0.5f);
    look.transform().setLocalScale(max - min);
    look.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), Material::colored(color));
    return o;
}

namespace {

// A ramp rising towards +z, solid for the wheels.
void ramp(Vec3 foot, Vec3 size) {
    // The foot is the middle of the low edge. With foot (40, 0, 100) and size (6, 1.4, 10), the
    // centre is at (40, 0.7, 105) and the ramp climbs from z = 100 to z = 110.
    SceneObject& o = createObject("Ramp");
    o.tag = "street";
    o.layer = kObstacleLayer;
    o.transform().setPosition(foot + Vec3(0, size.y / 2, size.z / 2));
    o.transform().setRotation(math::euler(0, 180, 0));  // the wedge is tall at -z; turn it to rise along +z
    MeshPtr mesh = Mesh::wedge(size);
    o.addComponent<MeshRenderer>(mesh, Material::colored(Color(0.55f, 0.5f, 0.45f)));
    // Uses the drawn mesh for the collider too, so what the wheels touch matches what is seen.
    o.addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
}

void groundAndProps() {
    const Color asphalt(0.2f, 0.21f, 0.23f), dirt(0.47f, 0.36f, 0.24f), grass(0.27f, 0.45f, 0.22f);
    const Color white(0.92f, 0.92f, 0.9f), yellow(0.95f, 0.8f, 0.2f), brick(0.62f, 0.27f, 0.2f);
    // Grass lies a little lower, so the roads and the dirt are hit first where they lie on it.
    buildGround("Grass", "grass", Vec3(-600, -1.02f, -600), Vec3(600, -0.02f, kStraightEnd + 200), grass);
    // The three paved or dirt areas have their tops at y = 0 and meet at x = -8 and x = 8 without
    // overlapping. If one is widened, its neighbour must give way, or two surfaces lie at the same
    // height.
    buildGround("Straight", "street", Vec3(-8, -1, -60), Vec3(8, 0, kStraightEnd + 20), asphalt);
    buildGround("Dirt Yard", "dirt", Vec3(8, -1, -60), Vec3(80, 0, 400), dirt);
    buildGround("Plaza", "street", Vec3(-200, -1, -60), Vec3(-8, 0, 300), asphalt);

    // Lane dashes and distance boards down the straight.
    for (float z = 10; z < kStraightEnd; z += z < 400 ? 12.0f : 48.0f)
        paint("Dash", Vec3(0, 0.005f, z), Vec3(0.15f, 0.01f, 3), 0, white);
    // Boards stand at z = 100 to 3100, 1.5 outside the road's left edge. Each post is 0.6 high,
    // which is where the lower edge of its board begins.
    for (float z = 100; z < kStraightEnd; z += 100) {
        paint("Board", Vec3(-9.5f, 1.2f, z), Vec3(0.1f, 1.2f, 1.6f), 0, white);
        paint("Board Post", Vec3(-9.5f, 0.3f, z), Vec3(0.08f, 0.6f, 0.08f), 0, Color(0.3f, 0.3f, 0.3f));
    }

    // The curve: a painted circle of radius 60 on the plaza with cones on its inside.
    const Vec3 centre(-100, 0, 120);
    // 72 pieces, 5 degrees apart, close the circle. On a radius of 60 that is a step of about 5.2,
    // so pieces 4 long leave it dashed. The extra 90 degrees of yaw lay each piece along the
    // circle; without them the pieces would point at the centre.
    for (int i = 0; i < 72; ++i) {
        float a = float(i) * 5 * math::kDeg2Rad;
        Vec3 p = centre + Vec3(std::sin(a), 0, std::cos(a)) * 60.0f;
        paint("Curve Line", p + Vec3(0, 0.005f, 0), Vec3(0.25f, 0.01f, 4), float(i) * 5 + 90, yellow);
        // Every third piece gets a cone, which makes 24 of them, 6 inside the line. They have no
        // collider.
        if (i % 3 == 0) {
            Vec3 c = centre + Vec3(std::sin(a), 0, std::cos(a)) * 54.0f;
            SceneObject& cone = createObject("Cone");
            cone.transform().setPosition(c + Vec3(0, 0.35f, 0));
            cone.transform().setLocalScale(Vec3(0.4f, 0.7f, 0.4f));
            cone.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Cone), Material::colored(Color(1, 0.45f, 0.05f)));
        }
    }

    // Walls: one at the end of the straight for fast hits, one on the plaza for slow ones.
    slab("Far Wall", "Wall", Vec3(-10, 0, kStraightEnd), Vec3(10, 3.5f, kStraightEnd + 10), brick, kObstacleLayer);
    // Stands clear of the painted circle, which ends at z = 180, and well inside the plaza, which
    // ends at z = 300.
    slab("Plaza Wall", "Wall", Vec3(-60, 0, 240), Vec3(-20, 2.5f, 246), brick, kObstacleLayer);

    ramp(Vec3(40, 0, 100), Vec3(6, 1.4f, 10));
    ramp(Vec3(60, 0, 220), Vec3(6, 2.4f, 16));
}

// Keyboard riding reads the throttle only with a HUD's fuel gauges present: the
// test ground has a HUD controller of its own with a main tank that never empties.
void fullTanks() {
    SceneObject& o = createObject("Fuel");
    auto& hud = o.addComponent<CanvasManager>();
    hud.fuelConsumeTime = 0;
    hud.fuelImageScale = createObject("Main Tank", &o).addComponent<UiImage>();
    hud.fuel2xImageScale = createObject("Bonus Tank", &o).addComponent<UiImage>();
    hud.fuel2xImageScale->setFillAmount(0);
}

}  // namespace

// Checks everything before storing, so a refused call leaves the earlier options as they were. The
// scene builder relies on these checks: it uses the parsed autopilot and the bike index without
// testing them again.
bool setRideTestOptions(const std::string& autopilotName, const std::string& reportPath, int bike, bool keyboard) {
    if (!autopilotName.empty() && !Autopilot::parse(autopilotName)) return false;
    if (bike < 0 || size_t(bike) >= BikeCatalog::standard().size()) return false;
    options() = Options{autopilotName, reportPath, bike, keyboard};
    return true;
}

std::string autopilotNames() {
    std::string out;
    for (const std::string& n : Autopilot::names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

void buildRideTestScene(Scene&) {
    const Options& opt = options();
    const BikeCatalog& catalog = BikeCatalog::standard();
    const BikeEntry& entry = catalog.bike(size_t(opt.bike));
    const bool autopilot = !opt.autopilot.empty();
    // An autopilot takes precedence: if both were asked for, the bike is set up for the on-screen
    // controls.
    const bool keyboard = opt.keyboard && !autopilot;
    Layers::setName(kObstacleLayer, "Obstacle");

    // Without a renderer the fog is skipped and the rest of the scene is still built.
    if (Renderer* r = Engine::current().module<Renderer>()) {
        r->settings().fog = true;
        r->settings().fogStart = 150;
        r->settings().fogDensity = 0.85f;
    }
    SceneObject& sun = createObject("Sun");
    sun.transform().setRotation(math::euler(50, -35, 0));
    Light& sunLight = sun.addComponent<Light>();
    sunLight.type = LightType::Directional;
    sunLight.intensity = 1.1f;
    sunLight.color = Color(1, 0.97f, 0.9f);
    installShadowGroundProbe();

    groundAndProps();

    SceneObject& marks = createObject("Skidmarks");
    DynamicMesh& markMesh = marks.addComponent<DynamicMesh>();
    markMesh.material.vertexColors = true;
    markMesh.material.blend = BlendMode::Transparent;
    markMesh.material.color = Color(0.05f, 0.05f, 0.05f, 1);
    marks.addComponent<Skidmarks>();
    createObject("Skidmark Attacher").addComponent<Skidmarkss>();

    SceneObject& bikeObject = BikeBuilder::build(entry, catalog.surfaces());
    BikeControl& bike = *bikeObject.component<BikeControl>();
    bike.controlMode = keyboard ? ControlMode::simple : ControlMode::touch;

    SceneObject& camObject = createObject("Main Camera");
    camObject.tag = "MainCamera";
    // The bike faces +z from the origin, so this starts the camera behind and above it.
    camObject.transform().setPosition(Vec3(0, 2.5f, -5));
    Camera& camera = camObject.addComponent<Camera>();
    camera.farClip = 1500;
    camera.clearColor = Color(0.55f, 0.7f, 0.9f, 1);
    camObject.addComponent<AudioListener>();
    BikeCamera& rig = camObject.addComponent<BikeCamera>();
    // The camera and the bike point at each other: the rig follows the bike here, and the bike
    // gets the camera object below. Both links have to be set when either object is replaced.
    rig.target = bikeObject;
    rig.vehicleRoot = bikeObject;
    rig.bikeScript = bike;
    rig.cameraSwitchView = bike.bikeSetting.cameraSwitchView;
    // The rider is found by its Animator; a bike without one leaves BikerMan unset.
    if (Animator* rider = bikeObject.componentInChildren<Animator>(true)) rig.BikerMan = rider->object();
    // Takes in the walls and the ramps, which are put on this layer. The ground stays on the
    // default layer and so does not count as blocking the view.
    rig.lineOfSightMask = Layers::bit(kObstacleLayer);
    bike.mainCam = camObject;
    HudControlsOptions hud;
    hud.touch = !keyboard;
    hud.policeLights = entry.police;
    hud.help = keyboard ? "Keyboard riding: W/S gas and brake   A/D steer   Space hand brake   Shift nitro   C view"
                        : "W/S or the pedals: gas and brake   A/D: steer   Space: hand brake   Shift: nitro   C: view   R: reset";
    rig.BikeUI = HudControls::build(rig, hud).gauges;
    // In keyboard mode the bike reads the keys itself and needs the fuel gauges; otherwise the
    // keys work through the same rig as the on-screen pedals.
    if (keyboard)
        fullTanks();
    else
        HudControls::addKeyboardPedals(createObject("Key Pedals"), rig);

    SceneObject& recorderObject = createObject("Ride Recorder");
    // The report is shared, not part of the recorder component, so it can still be read when the
    // run is over. The names are filled in here for the JSON.
    RideRecorder::report().bike = entry.name;
    RideRecorder::report().autopilot = opt.autopilot;
    RideRecorder& recorder = recorderObject.addComponent<RideRecorder>();
    recorder.bike = bike;
    if (autopilot) {
        Autopilot& pilot = recorderObject.addComponent<Autopilot>();
        // parse gives an optional result, and taking its value without a check depends on
        // setRideTestOptions having accepted the name.
        pilot.kind = *Autopilot::parse(opt.autopilot);
        pilot.camera = rig;
        recorder.autopilot = pilot;
    }
}

// An empty string means success and also covers the case of no report path; any other text is the
// reason the write failed.
std::string writeRideReportWhy() {
    const std::string& path = options().report;
    if (path.empty()) return "";
    return writeFileSafely(path, RideRecorder::report().toJson());
}

bool writeRideReport() { return writeRideReportWhy().empty(); }

}  // namespace qf::content
