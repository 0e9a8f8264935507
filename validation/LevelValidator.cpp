/*
 * Checks levels without a player: each is built in an engine made for the run, its start, target
 * and time limit are tested, and a scripted rider then drives its route. main reads the options
 * and hands mode 0 to the mission validator; otherwise run prepares the shared scene once and
 * calls check for each level. check fills one LevelReport, from which passed(), the table line and
 * the JSON are derived. Levels share the engine and its tags, so each one has to be fully removed
 * before the next is built.
 */
#include "validation/LevelValidator.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "models/BikeBuilder.h"
#include "world/CityBuilder.h"
#include "world/LevelBuilder.h"
#include "bots/LevelRider.h"
#include "validation/MissionValidator.h"
#include "engine/physics/Collider.h"
#include "gameplay/CollisionInfo.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SafeFile.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/Renderer.h"
#include "gameplay/LevelDescription.h"

namespace qf::content {
namespace {

// Counts the bike's entries into a fatal volume (water or a death volume), beside
// its classifier, so the ride can be judged without a HUD.
class TouchWatch : public Component {
public:
    // Tells the two kinds of volume apart when check sums up touchedWater and touchedDeath.
    bool water = false;
    // Not lowered when the bike leaves, so an entry that is over before the next look at it still
    // counts.
    int bikeEntries = 0;
    void onTriggerEnter(Collider& other) override {
        if (other.object().compareTag("Bike")) ++bikeEntries;
    }
};

// Watches every fatal classifier under root.
void watchFatalVolumes(SceneObject& root) {
    for (auto* c : root.componentsInChildren<CollisionInfo>(true)) {
        const bool water = c->currentColliderInfo == CurrentColliderInfo::Water;
        if (!water && c->currentColliderInfo != CurrentColliderInfo::Death) continue;
        // An object gets one watch however many classifiers it has, and a second call on the same
        // root adds none. The first fatal classifier found decides whether it counts as water.
        if (!c->object().component<TouchWatch>()) c->object().addComponent<TouchWatch>().water = water;
    }
}

// Simulated seconds per step. Being fixed, it keeps the ride's timing independent of how fast the
// machine runs the check.
constexpr float kDt = 0.02f;

// Solid things near the start pose, tested with rays (the bike is not there yet).
bool startIsClear(const Transform& start, std::string& why) {
    PhysicsWorld& world = PhysicsWorld::get();
    // Rays ignore the bike's layer, the ignore-raycast layer and water, so a water surface does
    // not pass for ground.
    const uint32_t mask = ~(Layers::bit(BikeBuilder::kBikeLayer) | Layers::bit(Layers::kIgnoreRaycast) | Layers::bit(Layers::kWater));
    const Vec3 p = start.position(), f = start.forward(), r = start.right(), up(0, 1, 0);
    // Ground under the wheels, and nothing above them up to the rider's head.
    for (float along : {-1.0f, 0.0f, 1.0f}) {
        const Vec3 at = p + f * along;
        // Cast from 2.5 above the start height to 1.0 below it, at one unit behind, at and ahead
        // of the start. The first hit must lie between 0.6 below and 0.35 above: a beam 2 above is
        // hit first and reported as standing on the pose, ground 0.8 below means floating, and
        // ground 1.2 below is not found at all.
        auto hit = world.raycast(at + up * 2.5f, -up, 3.5f, mask);
        if (!hit) {
            why = "no ground under the start";
            return false;
        }
        if (hit->point.y > p.y + 0.35f) {
            why = "something stands on the start pose";
            return false;
        }
        if (hit->point.y < p.y - 0.6f) {
            why = "the start pose floats above the ground";
            return false;
        }
    }
    // Along and across the bike's body, at wheel, tank and head height.
    for (float h : {0.5f, 1.0f, 1.6f}) {
        for (float side : {-0.4f, 0.0f, 0.4f}) {
            // Three parallel rays per height run from 1.2 behind the start to 1.2 ahead, and the
            // ray after them crosses from 0.6 left to 0.6 right. The lowest height, 0.5, stays
            // above the 0.35 that the ground test tolerates.
            const Vec3 from = p + up * h + r * side - f * 1.2f;
            if (world.raycast(from, f, 2.4f, mask)) {
                why = "geometry where the bike stands";
                return false;
            }
        }
        if (world.raycast(p + up * h - r * 0.6f, r, 1.2f, mask)) {
            why = "geometry where the bike stands";
            return false;
        }
    }
    return true;
}

// Held as Refs so that check can test whether each object is still there before using or
// destroying it.
struct Rig {
    Ref<SceneObject> bike, camera;
};

Rig spawnRider(Engine& engine, const Template& bikeTemplate, const Transform& start, const LevelLayout& L,
               SceneObject& levelRoot) {
    Rig rig;
    SceneObject& bikeObject = engine.instantiate(bikeTemplate, nullptr, start.position(), start.rotation());
    // The template's root must carry a BikeControl, as it is dereferenced right away.
    BikeControl& bike = *bikeObject.component<BikeControl>();
    SceneObject& camObject = engine.createObject("Validator Camera");
    camObject.tag = "MainCamera";
    camObject.transform().setPosition(start.position() - start.forward() * 5.0f + Vec3(0, 2.5f, 0));
    camObject.addComponent<Camera>();
    BikeCamera& cam = camObject.addComponent<BikeCamera>();
    cam.target = bikeObject;
    cam.vehicleRoot = bikeObject;
    cam.bikeScript = bike;
    cam.cameraSwitchView = bike.bikeSetting.cameraSwitchView;
    cam.lineOfSightMask = Layers::bit(Layers::kDefault);
    if (Animator* a = bikeObject.componentInChildren<Animator>(true)) cam.BikerMan = a->object();
    // The link goes both ways: the camera follows the bike, and the bike is told its camera.
    bike.mainCam = camObject;
    LevelRider& rider = camObject.addComponent<LevelRider>();
    rider.camera = cam;
    for (const auto& w : L.route) {
        // Route points are in the level's own space and have no height. The level's transform
        // turns them into world positions, wherever the parent has placed the level.
        const Vec3 local(w.x, 0, w.z);
        rider.route.push_back({levelRoot.transform().transformPoint(local), w.speed});
    }
    rig.bike = bikeObject;
    rig.camera = camObject;
    return rig;
}

// Turns the offset from target to route end back by the target's yaw, so that it can be compared
// with half the size on the target's own axes; height is ignored. For a target 4 wide and 8 long,
// turned a quarter, an end 3 away along world x becomes 3 along the target's length and passes,
// though 3 is more than half the width. The route needs at least one point.
bool routeEndsInTarget(const LevelLayout& L) {
    const auto& end = L.route.back();
    const Vec3 rel = glm::inverse(math::euler(0, L.targetYaw, 0)) * (Vec3(end.x, 0, end.z) - Vec3(L.targetPosition.x, 0, L.targetPosition.z));
    return std::abs(rel.x) <= L.targetSize.x * 0.5f && std::abs(rel.z) <= L.targetSize.z * 0.5f;
}

// Works in two stages: tests on the level as it stands, then the ride, which is skipped once a
// test has set a problem. Whatever was created for the level is destroyed again before returning.
LevelReport check(Engine& engine, const LevelLayout& L, int mode, int index, SceneObject& parent,
                  const Template& bikeTemplate, const LevelValidator::Options& options) {
    LevelReport r;
    r.mode = mode;
    r.index = index;
    r.name = L.name;
    SceneObject& level = engine.instantiate(LevelBuilder::levelTemplate(L), &parent);
    watchFatalVolumes(level);
    engine.advanceFrame(kDt);  // colliders join the world

    auto* desc = level.component<LevelDescription>();
    r.levelTime = desc ? desc->LevelTime : 0;
    SceneObject* start = desc ? desc->PlayerPos.get() : nullptr;
    // Searches the whole engine and not just this level, so a target left from the previous level
    // would be counted too.
    r.targets = int(engine.findAllWithTag("LevelComplete").size());
    std::string why;
    r.startClear = start && startIsClear(start->transform(), why);
    LevelParts parts = LevelBuilder::parts(level);
    if (SceneObject* t = parts.target.get()) {
        // The ray starts 2 above the target's position and is targetSize.y + 3 long: for a target
        // 4 high it reaches 5 below that position. Water is masked out, so a target over nothing
        // but water has no ground.
        auto hit = PhysicsWorld::get().raycast(t->transform().position() + Vec3(0, 2, 0), Vec3(0, -1, 0),
                                               L.targetSize.y + 3, ~(Layers::bit(Layers::kIgnoreRaycast) | Layers::bit(Layers::kWater)));
        r.targetReachable = hit && routeEndsInTarget(L);
    }
    // Only the first failing test is named.
    if (!desc || r.levelTime <= 0) r.problem = "LevelTime must be above 0";
    else if (r.targets != 1) r.problem = "needs exactly one LevelComplete target, has " + std::to_string(r.targets);
    else if (!r.startClear) r.problem = why;
    else if (!r.targetReachable) r.problem = "target not on the ground or the route does not end in it";

    if (r.problem.empty()) {
        bool done = false;
        Rig rig = spawnRider(engine, bikeTemplate, start->transform(), L, level);
        const double t0 = engine.time().time;
        // The grace lets a slow ride reach the target and be reported with its time. With a
        // LevelTime of 60 and a grace of 20, arriving after 70 s is "slower than LevelTime", while
        // at 80 s the ride is given up.
        const float limit = r.levelTime + options.graceSeconds;
        // Reference height for the fall test: the lowest of the start and the pieces' positions,
        // in world space. If that is -5, the ride ends once the bike is under -45.
        float lowest = start->transform().position().y;
        for (const auto& p : L.pieces) lowest = std::min(lowest, level.transform().transformPoint(p.position).y);
        while (!done) {
            engine.advanceFrame(kDt);
            r.seconds = float(engine.time().time - t0);
            BikeControl* bike = rig.bike ? rig.bike->component<BikeControl>() : nullptr;
            if (!bike) break;
            // The tests below still run in the step that sets this, so a bike that arrives and
            // enters a fatal volume in the same step gets a problem all the same.
            done = bike->once;  // the bike took the level-complete trigger
            // Kept once set, even if the bike recovers. It is only reported; passed() does not
            // look at it.
            r.crashed |= bike->crash;
            if (r.seconds > limit) {
                r.problem = "not at the target after " + std::to_string(int(limit)) + " s";
                break;
            }
            // At 0.02 s a step this prints every half second. The position is in the level's own
            // space, so it can be compared with the layout's coordinates.
            if (options.trace && engine.time().frameCount % 25 == 0) {
                const Vec3 at = level.transform().inverseTransformPoint(bike->transform().position());
                std::printf("  %5.1f s  at (%6.1f, %5.1f, %6.1f)  speed %5.1f  gear %d%s\n", r.seconds, at.x, at.y, at.z,
                            bike->speed, bike->currentGear, bike->crash ? "  crashed" : "");
            }
            bool fatal = false;
            // Looks at the level's own volumes. The city's water lies outside the level and is
            // added after the loop, so entering it does not end the ride.
            for (auto* v : level.componentsInChildren<TouchWatch>(true)) fatal |= v->bikeEntries > 0;
            if (fatal) {
                r.problem = "level failed";
                break;
            }
            if (bike->transform().position().y < lowest - 40) {
                r.problem = "fell off the level outside every death volume";
                break;
            }
        }
        for (auto* v : level.componentsInChildren<TouchWatch>(true)) {
            r.touchedWater |= v->water && v->bikeEntries > 0;
            r.touchedDeath |= !v->water && v->bikeEntries > 0;
        }
        if (SceneObject* w = engine.findWithTag("Water"))
            if (auto* v = w->component<TouchWatch>()) r.touchedWater |= v->bikeEntries > 0;
        r.finished = done;
        if (r.problem.empty()) {
            if (r.touchedWater) r.problem = "touched water";
            else if (r.touchedDeath) r.problem = "touched a death volume";
            else if (r.seconds > r.levelTime) r.problem = "slower than LevelTime";
        } else if (r.touchedDeath || r.touchedWater) {
            // A touched volume says more than the text the loop left, such as "level failed" or
            // the timeout, and replaces it; death is named if both were touched.
            r.problem = r.touchedDeath ? "touched a death volume" : "touched water";
        }
        if (rig.bike) engine.destroy(*rig.bike);
        if (rig.camera) engine.destroy(*rig.camera);
        // The city's water outlives the level, and a count left standing would fail each level
        // after this one.
        if (SceneObject* w = engine.findWithTag("Water"))
            if (auto* v = w->component<TouchWatch>()) v->bikeEntries = 0;
    }
    engine.destroy(level);
    // Gives the removal a step to take effect before the next level is built and its targets are
    // counted.
    engine.advanceFrame(kDt);
    return r;
}

// The scene starts empty; run adds its objects after loading it.
void buildValidationScene(Scene&) {}

}  // namespace

bool LevelReport::passed() const {
    // finished is tested on its own because a ride that ends with the bike gone can leave the
    // problem empty.
    return problem.empty() && finished && !touchedWater && !touchedDeath && seconds <= levelTime;
}

std::vector<LevelReport> LevelValidator::run(int mode, int index, const Options& options) {
    std::vector<LevelReport> out;
    const auto& layouts = LevelBuilder::layouts(mode);
    Engine engine;
    engine.addModule(std::make_unique<PhysicsWorld>());
    engine.addModule(AudioSystem::create(true));
    engine.addModule(std::make_unique<AnimationSystem>());
    engine.addModule(createRenderer(true));
    // A fixed seed lets runs with the same options draw the same random numbers. All levels of a
    // run share the generator, so a level checked alone may see other draws than in a full run.
    engine.random().seed(1207);
    engine.registerScene(0, "Level Check", buildValidationScene);
    engine.loadSceneNow("Level Check");

    // The city only for parking levels, as the gameplay scene shows it.
    SceneObject* parent = nullptr;
    if (mode == 1) {
        CityOptions city;
        city.traffic = false;
        CityParts parts = CityBuilder::build(engine.createObject("City"), city);
        parent = parts.parkingLevelsParent.get();
        // The water belongs to the city, so the call in check, which covers only the level, would
        // not reach it.
        if (SceneObject* w = parts.water.get()) watchFatalVolumes(*w);
    }
    // Also covers a city that supplies no parent for parking levels.
    if (!parent) parent = &engine.createObject("Levels");
    SceneObject& marks = engine.createObject("Skidmarks");
    DynamicMesh& mesh = marks.addComponent<DynamicMesh>();
    mesh.material.vertexColors = true;
    marks.addComponent<Skidmarks>();
    engine.createObject("Skidmark Attacher").addComponent<Skidmarkss>();
    engine.advanceFrame(kDt);

    const Template bike = BikeBuilder::bikeTemplate(size_t(options.bike));
    for (int i = 0; i < int(layouts.size()); ++i) {
        // A negative index takes every level. One past the end matches none and gives an empty
        // list, which main counts as a failure.
        if (index >= 0 && i != index) continue;
        out.push_back(check(engine, layouts[size_t(i)], mode, i, *parent, bike, options));
        if (options.progress) options.progress(out.back());
    }
    return out;
}

// Each run makes its own engine and seeds it anew, so mode 2 does not depend on what happened in
// mode 1.
std::vector<LevelReport> LevelValidator::runAll(const Options& options) {
    std::vector<LevelReport> all = run(1, -1, options);
    for (auto& r : run(2, -1, options)) all.push_back(r);
    return all;
}

std::string LevelValidator::toJson(const std::vector<LevelReport>& reports) {
    nlohmann::json levels = nlohmann::json::array();
    int passed = 0;
    for (const auto& r : reports) {
        // Taken from the unrounded time: 60.004 s against a LevelTime of 60 is written as 60
        // seconds but does not pass.
        passed += r.passed();
        levels.push_back({{"mode", r.mode},
                          {"level", r.index},
                          {"name", r.name},
                          {"levelTime", r.levelTime},
                          {"startClear", r.startClear},
                          {"targets", r.targets},
                          {"targetReachable", r.targetReachable},
                          {"finished", r.finished},
                          {"seconds", std::round(r.seconds * 100) / 100},
                          {"touchedWater", r.touchedWater},
                          {"touchedDeath", r.touchedDeath},
                          {"crashed", r.crashed},
                          {"passed", r.passed()},
                          {"problem", r.problem}});
    }
    nlohmann::json doc = {{"levels", levels}, {"passed", passed}, {"total", reports.size()}};
    return doc.dump(2) + "\n";
}

std::string LevelValidator::tableLine(const LevelReport& r) {
    char line[256];
    // snprintf stops at 255 characters, so a long name or problem is cut short in the table; the
    // JSON keeps it whole.
    std::snprintf(line, sizeof line, "%-4s mode %d level %2d  %-30s %6.1f s / %4.0f s  %s%s%s", r.passed() ? "ok" : "FAIL",
                  r.mode, r.index, r.name.c_str(), r.seconds, r.levelTime, r.finished ? "finished" : "not finished",
                  r.problem.empty() ? "" : "  - ", r.problem.c_str());
    return line;
}

namespace {

// Career missions: --mode 0 [--level N | --missions A,B,...] [--level-report FILE] [--trace].
int missionsMain(int level, const std::vector<int>& missions, const std::string& report, bool trace) {
    MissionValidator::Options options;
    options.trace = trace;
    // --level wins over --missions; with neither, the list handed on is empty.
    if (level >= 0) options.missions = {level};
    else options.missions = missions;
    options.progress = [](const MissionReport& r) {
        std::printf("%s\n", MissionValidator::tableLine(r).c_str());
        // Flushed after each mission, so that progress shows at once even when the output goes to
        // a file or a pipe.
        std::fflush(stdout);
    };
    const auto reports = MissionValidator::run(options);
    int passed = 0;
    for (const auto& r : reports) passed += r.passed();
    std::printf("%d of %zu career missions completed in time by the mission bot\n", passed, reports.size());
    if (!report.empty())
        if (std::string why = writeFileSafely(report, MissionValidator::toJson(reports)); !why.empty()) {
            std::fprintf(stderr, "cannot write the mission report %s: %s\n", report.c_str(), why.c_str());
            return 1;
        }
    return passed == int(reports.size()) && !reports.empty() ? 0 : 1;
}

}  // namespace

int LevelValidator::main(int argc, const char* const* argv) {
    int mode = -1, level = -1;
    std::vector<int> missions;
    std::string report;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it as an option. A missing value
        // throws, as std::stoi does for text that is no number, and main lets both exceptions
        // through to its caller.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--mode") mode = std::stoi(value());
        else if (a == "--level") level = std::stoi(value());
        else if (a == "--level-report") report = value();
        else if (a == "--bike") options.bike = std::stoi(value());
        else if (a == "--trace") options.trace = true;
        else if (a == "--missions") {
            std::stringstream list(value());
            // "4,7,12" adds three missions; the list is used in mode 0 only.
            for (std::string item; std::getline(list, item, ',');) missions.push_back(std::stoi(item));
        }
        else if (a == "--validate-levels") continue;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (mode == 0) return missionsMain(level, missions, report, options.trace);
    options.progress = [](const LevelReport& r) {
        std::printf("%s\n", tableLine(r).c_str());
        std::fflush(stdout);
    };
    std::vector<LevelReport> reports;
    // Without --mode, modes 1 and 2 are checked in full and --level has no effect.
    if (mode < 0) reports = runAll(options);
    else reports = run(mode, level, options);
    int passed = 0;
    for (const auto& r : reports) passed += r.passed();
    std::printf("%d of %zu levels finished in time without touching water or a death volume\n", passed, reports.size());
    if (!report.empty()) {
        if (std::string why = writeFileSafely(report, toJson(reports)); !why.empty()) {
            std::fprintf(stderr, "cannot write the level report %s: %s\n", report.c_str(), why.c_str());
            return 1;
        }
    }
    // 0 needs at least one report and all of them passed, so a level number that matches nothing
    // does not look like success. 1 also stands for a report that could not be written, 2 for an
    // unknown option.
    return passed == int(reports.size()) && !reports.empty() ? 0 : 1;
}

}  // namespace qf::content
