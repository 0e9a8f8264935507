/*
 * Builds the helicopter escort from a JSON layout: a start trigger, a hidden helipad, a distance
 * panel and a recipe for the helicopter itself. parse checks the layout, flightPath adds the
 * landing to its waypoints, and helicopterTemplate wraps the layout in a function that makes a new
 * helicopter on each call. buildHeliMission creates the fixed parts and hands them to two scripts,
 * one on the start trigger and one on the mission root. The helipad, the panel and the road marker
 * start hidden and the route starts switched off, so the escort stands idle until scripts turn
 * them on.
 */
#include "missions/HeliMission.h"

#include "data/BikeCatalog.h"
#include "world/CityBuilder.h"
#include "data/JsonFields.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "gameplay/HelicopActivator.h"
#include "gameplay/OnDisableHeliMission.h"
#include "gameplay/StopHeliAtDestination.h"
#include "gameplay/WaypointFollower.h"

namespace qf::content {
namespace {

using nlohmann::json;

// Names the file first, then the field, so a bad layout can be traced from the message alone.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw HeliLayout::Error("missions/heli.json: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// Spins its object about a local axis.
class RotorSpin : public Component {
public:
    // Must have unit length, as glm::angleAxis expects a normalised axis.
    Vec3 axis{0, 1, 0};
    float degreesPerSecond = 900;
    void onFrame() override {
        // Multiplying on the right turns about the object's own axis, whatever its current
        // rotation. Scaling by the frame time keeps the speed steady: 900 degrees per second at 60
        // frames per second is 15 degrees a frame.
        transform().setLocalRotation(transform().localRotation() *
                                     glm::angleAxis(glm::radians(degreesPerSecond * Time::deltaTime()), axis));
    }
};

// Keeps its object on the road right under its parent, lying flat.
class GroundMarker : public Component {
public:
    // A height in the world, not an offset from the parent, so the marker stays on the road
    // however high the parent flies.
    float height = 0.5f;
    // Done late in the frame so that it follows where the parent has moved to during that frame.
    void onLateFrame() override {
        Transform* parent = transform().parent();
        if (!parent) return;
        const Vec3 above = parent->position();
        // The world rotation is reset to identity (glm takes w first), which cancels whatever turn
        // or tilt the parent passes down.
        transform().setPositionAndRotation(Vec3(above.x, height, above.z), Quat(1, 0, 0, 0));
    }
};

// Position, rotation and scale are all local to the parent, so a part moves and spins with it. The
// object is returned for callers that add more to it, as the arrow does.
SceneObject& part(SceneObject& parent, const char* name, Mesh::Shape shape, Vec3 at, Vec3 scale, const Material& look,
                  Vec3 euler = Vec3(0.0f)) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(math::euler(euler));
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(Mesh::shared(shape), look);
    return o;
}

// The box is centred on the object, so callers lift the point by half the height: the landing
// trigger is 2 high and raised by 1, the start trigger 4 high and raised by 2. The position is in
// world space even though there is a parent.
SceneObject& trigger(const char* name, SceneObject& parent, Vec3 at, Vec3 size) {
    SceneObject& o = createObject(name, &parent);
    o.layer = Layers::kIgnoreRaycast;
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>(size).setTrigger(true);
    return o;
}

Material glowing(Color c, float alpha = 1) {
    Material m = alpha < 1 ? Material::blended(BlendMode::Transparent) : Material::colored(c);
    // Set for both kinds of material, since the blended one is made without a colour. The glow is
    // 60 percent of that colour: (1, 0.85, 0.1) gives (0.6, 0.51, 0.06).
    m.color = Color(c.r, c.g, c.b, alpha);
    m.emission = Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f);
    return m;
}

// The distance read-out of the escort, on a canvas of its own above the HUD.
SceneObject& distancePanel() {
    // Created without a parent, so hiding the mission root does not hide it. That is why the
    // scripts are given the canvas itself.
    SceneObject& canvas = createObject("HeliDistanceCanvas");
    canvas.addComponent<UiRect>().stretch();
    canvas.addComponent<Canvas>().sortingOrder = 7;
    SceneObject& box = createObject("heliDistancePanel", &canvas);
    box.addComponent<UiRect>(Vec2(0.5f, 1), Vec2(0, -228), Vec2(240, 44));
    box.addComponent<Panel>(Color(0.06f, 0.08f, 0.12f, 0.78f));
    SceneObject& label = createObject("heliDistanceText", &box);
    label.addComponent<UiRect>().stretch();
    Text& t = label.addComponent<Text>("distance: ", 22, TextAnchor::MiddleCenter);
    t.bold = true;
    canvas.setActive(false);
    return canvas;
}

}  // namespace

std::vector<Vec3> HeliLayout::flightPath() const {
    // Works on a copy, so the layout stays unchanged. Three waypoints give a path of four points,
    // the last one 0.05 above the helipad.
    std::vector<Vec3> path = waypoints;
    path.push_back(helipad + Vec3(0, 0.05f, 0));
    return path;
}

HeliLayout HeliLayout::parse(const std::string& jsonText) {
    return parseContent<Error>(jsonText, fail, "file", [](const json& j) {
        Fields f(j, "", {"startPoint", "hover", "speed", "waypoints", "helipad"});
        HeliLayout L;
        L.startPoint = f.vec3("startPoint", {}, true);
        L.hover = f.vec3("hover", {}, true);
        L.speed = f.number("speed", 11, 1, 40);
        f.each("waypoints", 32, [&](const json& w, const std::string& at) {
            // Waypoints are bare arrays rather than named fields, so their shape is checked by
            // hand, and the size before any element is read.
            if (!w.is_array() || w.size() != 3) fail(at, "must be [x, y, z]");
            Vec3 p;
            for (int k = 0; k < 3; ++k) {
                if (!w[size_t(k)].is_number()) fail(at, "must be [x, y, z]");
                // JSON numbers arrive as doubles; this brings them down to float and holds them to
                // plus or minus 100000.
                p[k] = f.narrow(w[size_t(k)].get<double>(), -1e5f, 1e5f, at);
            }
            L.waypoints.push_back(p);
        });
        // With the touch-down added, the follower therefore gets at least three points.
        if (L.waypoints.size() < 2) fail(f.at("waypoints"), "needs at least two points");
        L.helipad = f.vec3("helipad", {}, true);
        return L;
    });
}

const HeliLayout& HeliLayout::standard() {
    static const HeliLayout layout =
        parse(readContent<Error>(BikeCatalog::assetPath("missions/heli.json"), "missions/heli.json"));
    return layout;
}

Template helicopterTemplate(const HeliLayout& layout) {
    // Captures the layout by value, because the function may be called long after the reference
    // passed in has gone.
    return [layout]() -> SceneObject& {
        SceneObject& heli = createObject("Helicopter");
        heli.tag = "heliCopter";
        heli.layer = Layers::kIgnoreRaycast;
        // The parts are built upwards from the origin and the skids end 0.01 above it, so the
        // hover height is in effect the height of the skids.
        heli.transform().setPosition(layout.hover);
        const Material body = Material::colored(Color(0.82f, 0.18f, 0.12f));
        const Material dark = Material::colored(Color(0.12f, 0.12f, 0.14f));
        Material glass = Material::colored(Color(0.35f, 0.55f, 0.7f));
        glass.emission = Color(0.05f, 0.08f, 0.1f);
        part(heli, "Cabin", Mesh::Shape::Sphere, {0, 1.7f, 0.5f}, {2.2f, 2.0f, 3.6f}, body);
        part(heli, "Windscreen", Mesh::Shape::Sphere, {0, 1.95f, 1.45f}, {1.7f, 1.3f, 1.8f}, glass);
        part(heli, "TailBoom", Mesh::Shape::Box, {0, 2.0f, -3.2f}, {0.45f, 0.45f, 5.0f}, body);
        part(heli, "TailFin", Mesh::Shape::Box, {0, 2.6f, -5.6f}, {0.15f, 1.3f, 0.8f}, body);
        for (float x : {-0.9f, 0.9f}) {
            part(heli, "Skid", Mesh::Shape::Box, {x, 0.08f, 0.4f}, {0.14f, 0.14f, 3.4f}, dark);
            part(heli, "Strut", Mesh::Shape::Box, {x, 0.45f, 1.2f}, {0.1f, 0.75f, 0.1f}, dark);
            part(heli, "Strut", Mesh::Shape::Box, {x, 0.45f, -0.4f}, {0.1f, 0.75f, 0.1f}, dark);
        }
        SceneObject& rotor = createObject("MainRotor", &heli);
        rotor.transform().setLocalPosition({0, 2.95f, 0.4f});
        // The hub and blades are children of this object, so one spinner turns them together. Two
        // crossed boxes make four blades.
        rotor.addComponent<RotorSpin>();
        part(rotor, "Hub", Mesh::Shape::Cylinder, {0, 0, 0}, {0.35f, 0.15f, 0.35f}, dark);
        part(rotor, "Blade", Mesh::Shape::Box, {0, 0.08f, 0}, {9.5f, 0.05f, 0.32f}, dark);
        part(rotor, "Blade", Mesh::Shape::Box, {0, 0.08f, 0}, {0.32f, 0.05f, 9.5f}, dark);
        SceneObject& tail = createObject("TailRotor", &heli);
        tail.transform().setLocalPosition({0.2f, 2.3f, -5.6f});
        auto& tailSpin = tail.addComponent<RotorSpin>();
        // The tail blades lie in the y-z plane, so they turn about x instead of the default y.
        tailSpin.axis = Vec3(1, 0, 0);
        tailSpin.degreesPerSecond = 1600;
        part(tail, "Blade", Mesh::Shape::Box, {0, 0, 0}, {0.05f, 1.7f, 0.14f}, dark);
        part(tail, "Blade", Mesh::Shape::Box, {0, 0, 0}, {0.05f, 0.14f, 1.7f}, dark);
        // The chase camera looks down the street, not up at the sky: a yellow ring on the
        // road under the helicopter shows where it is, and an arrow over it from afar.
        SceneObject& indicator = createObject(HelicopActivator::kIndicatorName, &heli);
        indicator.addComponent<GroundMarker>().height = CityBuilder::kRoadTop + 0.06f;
        part(indicator, "Ring", Mesh::Shape::Cylinder, {0, 0, 0}, {7, 0.02f, 7}, glowing(Color(1, 0.85f, 0.1f), 0.55f));
        part(indicator, "Centre", Mesh::Shape::Cylinder, {0, 0.01f, 0}, {5.6f, 0.02f, 5.6f},
             Material::colored(Color(0.2f, 0.22f, 0.25f)));
        // Turned upside down to point at the helicopter. It hangs on the helicopter and not on the
        // indicator, so it stays visible while the indicator is hidden. Its spin is about its own
        // axis and keeps the flip.
        SceneObject& arrow = part(heli, "HeliArrow", Mesh::Shape::Cone, {0, 5.5f, 0}, {1.6f, 2.2f, 1.6f},
                                  glowing(Color(1, 0.85f, 0.1f)), {180, 0, 0});
        arrow.addComponent<RotorSpin>().degreesPerSecond = 90;
        indicator.setActive(false);

        auto& box = heli.addComponent<BoxCollider>(Vec3(2.6f, 3.0f, 8.5f));
        // Puts the box from 0 to 3 in height, from the skids up, and shifts it back by 1 towards
        // the tail.
        box.setCenter({0, 1.5f, -1.0f});
        box.setTrigger(true);
        auto& rb = heli.addComponent<Rigidbody>();
        // Kinematic and without gravity, so the body hovers and is moved by its route instead of
        // by forces.
        rb.setKinematic(true);
        rb.setUseGravity(false);
        heli.addComponent<StopHeliAtDestination>();
        auto& route = heli.addComponent<WaypointFollower>();
        route.waypoints = layout.flightPath();
        route.speed = layout.speed;
        // Off until a script enables it; until then the helicopter stays at the hover point.
        route.setEnabled(false);
        return heli;
    };
}

// The root must exist already. No helicopter is created here, only the recipe for one.
void buildHeliMission(SceneObject& root, const HeliLayout& layout) {
    SceneObject& canvas = distancePanel();

    SceneObject& helipad = createObject("Helipad", &root);
    helipad.transform().setPosition(layout.helipad);
    // The discs and the letter are stacked at rising heights (0.02, 0.035, 0.05, 0.07) so that
    // each shows over the one below. The smaller inner disc leaves only a rim of the yellow one
    // visible.
    part(helipad, "Pad", Mesh::Shape::Cylinder, {0, 0.02f, 0}, {11, 0.02f, 11}, Material::colored(Color(0.2f, 0.22f, 0.25f)));
    part(helipad, "Ring", Mesh::Shape::Cylinder, {0, 0.035f, 0}, {9.6f, 0.02f, 9.6f}, glowing(Color(1, 0.8f, 0.1f)));
    part(helipad, "Inner", Mesh::Shape::Cylinder, {0, 0.05f, 0}, {8.6f, 0.02f, 8.6f}, Material::colored(Color(0.2f, 0.22f, 0.25f)));
    const Material white = glowing(Color(0.95f, 0.95f, 0.95f));
    part(helipad, "H", Mesh::Shape::Box, {-1.3f, 0.07f, 0}, {0.6f, 0.02f, 4.0f}, white);
    part(helipad, "H", Mesh::Shape::Box, {1.3f, 0.07f, 0}, {0.6f, 0.02f, 4.0f}, white);
    part(helipad, "H", Mesh::Shape::Box, {0, 0.07f, 0}, {2.0f, 0.02f, 0.6f}, white);
    SceneObject& landing = trigger("LandingPoint", helipad, layout.helipad + Vec3(0, 1.0f, 0), Vec3(6, 2, 6));
    landing.tag = "Heli";
    // Hides the landing trigger too, as it is a child of the helipad.
    helipad.setActive(false);

    SceneObject& start = trigger("HeliStart", root, layout.startPoint + Vec3(0, 2, 0), Vec3(12, 4, 6));
    SceneObject& marker = part(start, "StartBeacon", Mesh::Shape::Cylinder, {0, 1, 0}, {5, 3, 5},
                               glowing(Color(1, 0.85f, 0.1f), 0.35f));
    auto& activator = start.addComponent<HelicopActivator>();
    activator.helipad = helipad;
    activator.canvas = canvas;
    // This is the visible beacon, not the trigger object that carries the activator.
    activator.startPoint = marker;

    auto& mission = root.addComponent<OnDisableHeliMission>();
    // The script on the root gets the recipe along with the start trigger and the panel, so it
    // holds what it needs to set the escort up and clear it away.
    mission.heli = helicopterTemplate(layout);
    mission.activator = start;
    mission.canvas = canvas;
}

}  // namespace qf::content
