/*
 * Reads the layouts of three car missions from JSON and fills the mission roots with cars, trigger
 * zones, markers and the components that run them. Parsing turns the text into a checked layout
 * struct and throws on bad data; building takes that struct, the HUD and the mission list and
 * wires the new objects to each other. The number of layouts must equal the mission's restart
 * poses, which is checked before that mission gets any objects. The boss and rescue cars start
 * parked and their goals hidden. The road graph and the standard layouts are made on first use and
 * shared afterwards.
 */
#include "missions/CarMissions.h"

#include "data/BikeCatalog.h"
#include "world/CityBuilder.h"
#include "data/JsonFields.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/ActivateTheCar.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/BikeHitRelay.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/CarReachedToDistination.h"
#include "gameplay/GameManager.h"
#include "gameplay/HItPlayer.h"
#include "gameplay/HittingOtherCar.h"
#include "gameplay/KillEnemyScript.h"
#include "gameplay/OnDiableRescue.h"
#include "gameplay/OnEnableBossCar.h"
#include "gameplay/ReachedDistinationBoss.h"
#include "gameplay/SelectRandomMissionLocation.h"

namespace qf::content {
namespace {

using nlohmann::json;

// Always throws, so the parsing code can call it in mid-expression and carry on without checking a
// result.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw CarMissions::Error("missions/cars: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// Reads a list of world points, each exactly three numbers held to a range of 10000 either way. An
// empty list is an error, because the missions need at least one goal to pick.
std::vector<Vec3> points(const Fields& f, const char* key) {
    std::vector<Vec3> out;
    f.each(key, 8, [&](const json& pj, const std::string& at) {
        if (!pj.is_array() || pj.size() != 3) fail(at, "must be [x, y, z]");
        Vec3 v;
        for (int i = 0; i < 3; ++i) {
            if (!pj[size_t(i)].is_number()) fail(at, "must be [x, y, z]");
            v[i] = f.narrow(pj[size_t(i)].get<double>(), -1e4f, 1e4f, at);
        }
        out.push_back(v);
    });
    if (out.empty()) fail(f.at(key), "needs at least one entry");
    return out;
}

// ---- looks

Material glow(Color c) {
    Material m = Material::blended(BlendMode::Transparent);
    m.color = c;
    return m;
}

// A see-through column a rider spots from down the street.
void beacon(SceneObject& parent, Color c) {
    // As a child of the marker, the column appears and vanishes with it.
    SceneObject& o = createObject("Beacon", &parent);
    o.transform().setLocalScale(Vec3(5, 2, 5));
    o.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Cylinder), glow(c));
}

// Two striped posts either side of a lane, and a green belt across it for a
// success; `along` is the street's direction.
SceneObject& gate(SceneObject& parent, const Vec3& along, Color posts) {
    // A quarter turn of the street direction in the ground plane: along (0, 0, 1) gives (1, 0, 0),
    // so the posts stand at x = -3.2 and x = 3.2.
    const Vec3 across(along.z, 0, -along.x);
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& post = createObject("Post", &parent);
        post.transform().setLocalPosition(across * (side * 3.2f) + Vec3(0, 1.2f, 0));
        post.transform().setLocalScale(Vec3(0.3f, 2.4f, 0.3f));
        post.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), Material::colored(posts));
    }
    SceneObject& belt = createObject("greenBelt", &parent);
    belt.transform().setLocalRotation(math::lookRotation(along));
    belt.transform().setLocalPosition(Vec3(0, 0.08f, 0));
    belt.transform().setLocalScale(Vec3(6.4f, 0.1f, 8));
    belt.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), glow(Color(0.2f, 0.95f, 0.3f, 0.55f)));
    // Starts hidden. The caller hands the returned belt to the goal component, which is what can
    // show it.
    belt.setActive(false);
    return belt;
}

// Adds a box that reports what enters it without blocking it. The centre is local to the object,
// so the zone follows the object's position and rotation.
void trigger(SceneObject& o, const Vec3& size, const Vec3& centre = Vec3(0, 2, 0)) {
    auto& box = o.addComponent<BoxCollider>(size);
    box.setCenter(centre);
    box.setTrigger(true);
}

// The direction of the street lane at p.
Vec3 laneDirection(const RoadGraph& roads, const Vec3& p) {
    float s;
    const int lane = roads.nearestStreetLane(p, &s);
    // With no street lane found, s is never read and the heading falls back to +Z.
    return lane >= 0 ? roads.directionAt(lane, s) : Vec3(0, 0, 1);
}

// Creates a car on the shared road graph. The tag set here is a default: the rescue mission
// replaces it on the car to be rescued.
CarAIDriver& car(SceneObject& parent, const char* name, int colour, const Vec3& position, const Vec3& euler,
                 float speed) {
    CarAIDriver& d = CarAIDriver::create(parent, name, colour, position, math::euler(euler), CarMissions::roads());
    d.object().tag = "MissionCar";
    d.maxSpeed = speed;
    return d;
}

// Holds a car twice over: the body is frozen and the driver is off. Whatever starts the car has to
// undo both before it can drive.
void parkFrozen(CarAIDriver& d) {
    d.body->setConstraints(RigidbodyConstraints::FreezeAll);
    d.setEnabled(false);
}

// Layout k belongs to restart pose k, so the two counts must be equal. Three hideouts with two
// poses, for example, throw here, before the mission has been given anything.
void needLayouts(const Missions& m, size_t count, int index) {
    if (m.bikeResetPosition.size() != count)
        throw CarMissions::Error("missions/cars: mission " + std::to_string(index) + " has " +
                                 std::to_string(m.bikeResetPosition.size()) + " restart poses for " +
                                 std::to_string(count) + " layouts");
}

// ---- the three missions

void buildSurvive(Missions& m, const MissionHud& hud, const CarMissionLayouts& L) {
    SceneObject& root = *m.mission;
    needLayouts(m, L.surviveLayouts.size(), CarMissions::kSurvive);
    auto& player = root.addComponent<HItPlayer>();
    player.playerHealthImage = hud.playerHealthImage;
    player.playerHealthText = hud.playerHealthText;
    player.healthPanel = hud.playerHealthPanel;
    // The picker must already be on the root with its locations filled in, since it is only looked
    // up here and may be null.
    auto* picker = root.component<SelectRandomMissionLocation>();
    for (size_t k = 0; k < L.surviveLayouts.size(); ++k) {
        // Cars of layout k go under the picker's location k, so they share its active state.
        // Without a picker, or past the end of its list, they go straight under the root.
        SceneObject* layout = picker && k < picker->randomLocation.size() ? picker->randomLocation[k].get() : &root;
        int n = 0;
        for (const auto& a : L.surviveLayouts[k]) {
            // Colours alternate within a layout: the first car gets 0, the second 5, the third 0
            // again.
            CarAIDriver& d = car(*layout, "HunterCar", n++ % 2 ? 5 : 0, a.position, Vec3(0, a.yaw, 0), L.hunterSpeed);
            d.targetTag = "Bike";
            d.rammingDistance = L.rammingDistance;
            d.homeOnEnable = true;
            // Every hunter's relay points at the single HItPlayer on the root, so hits from any of
            // them reach one health component.
            d.object().addComponent<BikeHitRelay>().player = player;
        }
    }
}

void buildBoss(Missions& m, const MissionHud& hud, const CarMissionLayouts& L) {
    SceneObject& root = *m.mission;
    needLayouts(m, L.hideouts.size(), CarMissions::kBoss);
    // The boss car first: the restart finds it as the mission's first body.
    CarAIDriver& boss = car(root, "BossCar", 6, GameManager::kBossCarPosition, GameManager::kBossCarEuler, L.bossSpeed);
    boss.arriveRadius = 3;
    parkFrozen(boss);
    // A child of the boss car, so the zone travels with it.
    SceneObject& region = createObject("FollowRegion", &boss.object());
    trigger(region, Vec3(12, 5, 18));

    // Hangs from the root and not from the car, so it stays at the starting spot when the boss
    // drives away.
    SceneObject& marker = createObject("BossStartMarker", &root);
    marker.transform().setPosition(GameManager::kBossCarPosition);
    beacon(marker, Color(1, 0.3f, 0.15f, 0.3f));
    marker.setActive(false);

    auto& picker = boss.object().addComponent<SelectRandomMissionLocation>();
    // Kept off while its list is being filled below.
    picker.setEnabled(false);
    for (size_t k = 0; k < L.hideouts.size(); ++k) {
        SceneObject& hideout = createObject("Hideout " + std::to_string(k + 1), &root);
        hideout.transform().setPosition(L.hideouts[k]);
        const Vec3 along = laneDirection(*CarMissions::roads(), L.hideouts[k]);
        hideout.transform().setRotation(math::lookRotation(along));
        trigger(hideout, Vec3(10, 5, 16));
        auto& goal = hideout.addComponent<ReachedDistinationBoss>();
        goal.bossCar = boss.object();
        // The hideout itself is already turned along the lane, so the gate gets local +Z. Passing
        // the world direction would apply the turn twice.
        goal.greenBelt = gate(hideout, Vec3(0, 0, 1), Color(0.15f, 0.15f, 0.17f));
        hideout.setActive(false);
        // Pushed in file order, which keeps picker index, hideout and restart pose in step.
        picker.randomLocation.push_back(hideout);
    }

    auto& follow = boss.object().addComponent<BikeFollowRegion>();
    follow.bossDestination = marker;
    follow.canvas = hud.distancePanel;
    follow.distanceText = hud.distanceText;

    // Sits on the mission root and shares the marker and distance panel with the BikeFollowRegion
    // on the car.
    auto& onOff = root.addComponent<OnEnableBossCar>();
    onOff.bossCar = boss.object();
    onOff.bossDestination = marker;
    onOff.canvas = hud.distancePanel;
}

void buildRescue(Missions& m, const MissionHud& hud, const CarMissionLayouts& L) {
    SceneObject& root = *m.mission;
    needLayouts(m, L.destinations.size(), CarMissions::kRescue);
    // The car to rescue first: the restart finds it as the mission's first body.
    CarAIDriver& rescued = car(root, "RescueCar", 2, GameManager::kRescuedCarPosition, GameManager::kRescuedCarEuler,
                               L.rescuedSpeed);
    // Replaces the tag given by car(), so tag checks see this car as the player.
    rescued.object().tag = "Player";
    rescued.arriveRadius = 2;
    parkFrozen(rescued);
    CarAIDriver& enemy = car(root, "EnemyCar", 0, GameManager::kEnemyCarPosition, GameManager::kEnemyCarEuler,
                             L.enemySpeed);
    // Aims at this one object directly, where the survive hunters look for a tag.
    enemy.target = rescued.object();
    enemy.rammingDistance = 18;
    parkFrozen(enemy);
    // Both health components sit on the enemy car, but each drives its own image and text: one
    // pair for the rescued car, one for the enemy.
    auto& carHealth = enemy.object().addComponent<HittingOtherCar>();
    carHealth.carHealthImage = hud.carHealthImage;
    carHealth.carHealthText = hud.carHealthText;
    auto& enemyHealth = enemy.object().addComponent<KillEnemyScript>();
    enemyHealth.enemyHealthImage = hud.enemyHealthImage;
    enemyHealth.enemyHealthText = hud.enemyHealthText;

    auto& picker = rescued.object().addComponent<SelectRandomMissionLocation>();
    // Off for now; the start marker below receives a reference to it along with both parked cars.
    picker.setEnabled(false);
    for (size_t k = 0; k < L.destinations.size(); ++k) {
        SceneObject& goal = createObject("Destination " + std::to_string(k + 1), &root);
        goal.transform().setPosition(L.destinations[k]);
        // Turned along the lane like the boss hideouts, so the gate again works in local +Z.
        goal.transform().setRotation(math::lookRotation(laneDirection(*CarMissions::roads(), L.destinations[k])));
        trigger(goal, Vec3(10, 5, 14));
        auto& reach = goal.addComponent<CarReachedToDistination>();
        reach.deactivateControls = rescued.object();
        reach.greenBelt = gate(goal, Vec3(0, 0, 1), Color(0.95f, 0.95f, 0.95f));
        goal.setActive(false);
        picker.randomLocation.push_back(goal);
    }

    SceneObject& marker = createObject("RescueStartMarker", &root);
    marker.transform().setPosition(L.rescueStart);
    trigger(marker, Vec3(8, 4, 8));
    beacon(marker, Color(0.2f, 0.8f, 1, 0.3f));
    auto& start = marker.addComponent<ActivateTheCar>();
    start.activatePlayerCar = rescued.object();
    start.activateEnemyCar = enemy.object();
    start.randomLocation = picker;
    start.canvas = hud.rescueHealthPanel;
    // The marker passes itself as the pick-up point, and the component on the root gets the same
    // object.
    start.pickDestination = marker;
    marker.setActive(false);

    auto& onOff = root.addComponent<OnDiableRescue>();
    onOff.enemy = enemy.object();
    onOff.pickDestination = marker;
}

}  // namespace

// Turns the JSON text into layouts, section by section. The struct's own values are passed as
// fallbacks for the speeds and the ramming distance, while the three sections, the layouts and
// their cars must be there.
CarMissionLayouts CarMissions::parse(const std::string& jsonText) {
    return parseContent<Error>(jsonText, fail, "file", [](const json& j) {
        CarMissionLayouts L;
        Fields top(j, "", {"survive", "boss", "rescue"});
        for (const char* key : {"survive", "boss", "rescue"})
            if (!top.has(key)) fail(key, "missing");
        Fields s(top.raw("survive"), "survive", {"maxSpeed", "rammingDistance", "layouts"});
        L.hunterSpeed = s.number("maxSpeed", L.hunterSpeed, 2, 30);
        L.rammingDistance = s.number("rammingDistance", L.rammingDistance, 0, 100);
        s.each("layouts", 8, [&](const json& lj, const std::string& at) {
            Fields layout(lj, at, {"attackers"});
            std::vector<CarMissionLayouts::Attacker> cars;
            layout.each("attackers", 6, [&](const json& aj, const std::string& aat) {
                Fields a(aj, aat, {"position", "yaw"});
                cars.push_back({a.vec3("position", {}, true, 1e4f), a.number("yaw", 0, -360, 360)});
            });
            // A layout without cars would leave a survive mission with nobody to survive, so it is
            // refused.
            if (cars.empty()) fail(layout.at("attackers"), "needs at least one car");
            L.surviveLayouts.push_back(std::move(cars));
        });
        if (L.surviveLayouts.empty()) fail(s.at("layouts"), "needs at least one layout");
        Fields b(top.raw("boss"), "boss", {"maxSpeed", "hideouts"});
        L.bossSpeed = b.number("maxSpeed", L.bossSpeed, 2, 30);
        L.hideouts = points(b, "hideouts");
        Fields r(top.raw("rescue"), "rescue", {"startMarker", "carSpeed", "enemySpeed", "destinations"});
        L.rescueStart = r.vec3("startMarker", {}, true, 1e4f);
        L.rescuedSpeed = r.number("carSpeed", L.rescuedSpeed, 2, 30);
        L.enemySpeed = r.number("enemySpeed", L.enemySpeed, 2, 30);
        L.destinations = points(r, "destinations");
        return L;
    });
}

CarMissionLayouts CarMissions::load(const std::string& path) {
    return loadContent<Error>(path, "missions/cars", [&](const std::string& text) { return parse(text); });
}

const CarMissionLayouts& CarMissions::standard() {
    // Loaded on the first call only. If loading throws, the static stays unset and the next call
    // tries again.
    static const CarMissionLayouts layouts = load(BikeCatalog::assetPath("missions/cars.json"));
    return layouts;
}

// Every mission car holds the same graph through this shared pointer, so it is not rebuilt per
// car.
std::shared_ptr<const RoadGraph> CarMissions::roads() {
    static const std::shared_ptr<const RoadGraph> graph = CityBuilder::roadGraph();
    return graph;
}

// Fills only the missions that exist: an index past the end of the list or a null root is skipped.
// Each call creates new objects, so call it once per set of roots. A pose mismatch in a later
// mission throws after the earlier ones have been filled.
void CarMissions::build(std::vector<Missions>& missions, const MissionHud& hud, const CarMissionLayouts& layouts) {
    auto root = [&](int i) { return i < int(missions.size()) && missions[size_t(i)].mission; };
    if (root(kSurvive)) buildSurvive(missions[size_t(kSurvive)], hud, layouts);
    if (root(kBoss)) buildBoss(missions[size_t(kBoss)], hud, layouts);
    if (root(kRescue)) buildRescue(missions[size_t(kRescue)], hud, layouts);
}

}  // namespace qf::content
