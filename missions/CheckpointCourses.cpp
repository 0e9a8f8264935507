/*
 * Turns checkpoint courses written in JSON into gates, traps and lists in the scene. parse checks
 * the text and returns plain structs, load and standard feed it from a file, and build places the
 * result under the mission roots. For one layout, a chain object is made first, then its gates in
 * file order, with traps hung on the gate they belong to; chain and gates refer to each other.
 * build needs the roots, and a picker where a root has one, to exist before it is called.
 */
#include "missions/CheckpointCourses.h"

#include <cmath>

#include "data/BikeCatalog.h"
#include "world/CityMesh.h"
#include "data/JsonFields.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/DetectCheckPoint.h"
#include "gameplay/FinalCheckPColor.h"
#include "gameplay/MissionHelperScript.h"
#include "gameplay/ResetCheckPointScript.h"
#include "gameplay/ResetCheckPointsParentScript.h"
#include "gameplay/RespawnCheckingScript.h"
#include "gameplay/SelectRandomMissionLocation.h"

namespace qf::content {
namespace {

using nlohmann::json;
using Course = CheckpointCourses::Course;

// Gives messages such as "checkpoints: courses: missing". As it never returns, the parsing code
// can go on after a check as if the check had passed.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw CheckpointCourses::Error("checkpoints: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

const Color kGlow{0.2f, 0.85f, 1.0f, 0.85f};
const Color kPost{0.16f, 0.17f, 0.2f, 1};

// The glowing ring standing across the road and the light column above it, as one
// mesh in the checkpoint's own frame (x across the road, z along it).
MeshPtr ringMesh() {
    // Built on the first call and then shared, so the gates of a long course use one mesh between
    // them.
    static MeshPtr mesh = [] {
        CityMesh m;
        const Mesh& box = *Mesh::shared(Mesh::Shape::Box);
        // The radius places the beam as well: its centre is at 2 * 6.4 + 22 = 34.8 and its length
        // 44, so it starts at 12.8, in the top of the ring, and ends at 56.8.
        const float r = CheckpointCourses::kRingRadius;
        const int segments = 28;
        // The side of a 28-sided polygon drawn round the circle, 12.8 * tan(pi / 28) = about 1.44,
        // plus 0.05 so that neighbouring pieces overlap and leave no gaps.
        const float piece = 2 * r * std::tan(3.14159265f / float(segments)) + 0.05f;
        for (int i = 0; i < segments; ++i) {
            const float a = float(i) * 360.0f / float(segments);
            const float rad = a * math::kDeg2Rad;
            // The centre lies at r + 0.2 = 6.6, so the lowest piece (i = 14, cos = -1) sits at
            // 0.2, just at the road.
            const Vec3 at(std::sin(rad) * r, r + 0.2f + std::cos(rad) * r, 0);
            // Turning by -a lays the piece along the circle: at i = 7, a is 90 degrees, the piece
            // is at the far right and its long side stands upright.
            Mat4 place = glm::translate(Mat4(1.0f), at) * glm::mat4_cast(math::euler(0, 0, -a)) *
                         glm::scale(Mat4(1.0f), Vec3(piece, 0.45f, 0.45f));
            m.add(box, place, Color::white());
        }
        // A beam of light straight up, so the next checkpoint shows over the roofs.
        m.add(box, glm::translate(Mat4(1.0f), Vec3(0, 2 * r + 22, 0)) * glm::scale(Mat4(1.0f), Vec3(1.4f, 44, 1.4f)),
              Color(1, 1, 1, 0.6f));
        return m.build("CheckpointRing");
    }();
    return mesh;
}

// Raises the box by half its height so that it stands on the object's origin: a height of 8 gives
// a centre at 4 and a span from 0 to 8.
void trigger(SceneObject& o, Vec3 size) {
    o.layer = Layers::kIgnoreRaycast;
    auto& box = o.addComponent<BoxCollider>(size);
    box.setCenter(Vec3(0, size.y * 0.5f, 0));
    box.setTrigger(true);
}

void part(SceneObject& parent, const char* name, Vec3 at, Vec3 size, const Material& m) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    o.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Box), m);
}

// Builds one gate: the trigger with its scripts, the ring, the sparks and two posts. Only the last
// gate of a chain also gets the final-checkpoint component.
SceneObject& checkpoint(const CheckpointCourses::Checkpoint& c, int index, SceneObject& chain, bool last) {
    SceneObject& o = createObject("Checkpoint " + std::to_string(index + 1), &chain);
    // The gate starts hidden, and nothing in this builder shows it again; that is left to the
    // scripts that run the chain.
    o.setActive(false);
    o.transform().setPositionAndRotation(c.position, math::euler(0, c.yaw, 0));
    // The reset checkpoint comes first: taking the checkpoint hides the object,
    // and a hidden object's later components hear no more of the contact.
    if (c.reset) o.addComponent<ResetCheckPointScript>();
    o.addComponent<DetectCheckPoint>();
    trigger(o, Vec3(CheckpointCourses::kGateWidth, CheckpointCourses::kGateHeight, CheckpointCourses::kGateDepth));

    // Unlit and drawn over what is behind, so it reads as its own colour against the
    // sky too (added light would wash a red finish out to pink).
    Material glow = Material::blended(BlendMode::Transparent, true);
    glow.color = kGlow;
    glow.vertexColors = true;
    glow.doubleSided = true;
    glow.fog = false;
    o.addComponent<MeshRenderer>(ringMesh(), glow);

    auto& sparks = o.addComponent<ParticleSystem>();
    sparks.startColor = kGlow;
    sparks.emissionRate = 14;
    sparks.startLifetime = 1.6f;
    sparks.startSpeed = 2.5f;
    sparks.startSize = 0.45f;
    sparks.endSize = 0.2f;
    sparks.coneAngle = 30;
    sparks.shapeRadius = CheckpointCourses::kRingRadius;
    sparks.maxParticles = 60;
    sparks.material = Material::blended(BlendMode::Additive, true);

    Material post = Material::colored(kPost);
    Material cap = Material::colored(Color(0.9f, 0.92f, 0.95f));
    cap.emission = Color(0.5f, 0.5f, 0.5f);
    for (float side : {-1.0f, 1.0f}) {
        // Posts stand at 7.5 + 0.3 = 7.8 from the centre and are 0.5 wide, so their inner faces at
        // 7.55 stay just outside the trigger. The cap starts at 2.8, where the post ends.
        part(o, "Post", Vec3(side * (CheckpointCourses::kGateWidth * 0.5f + 0.3f), 1.4f, 0), Vec3(0.5f, 2.8f, 0.5f), post);
        part(o, "Cap", Vec3(side * (CheckpointCourses::kGateWidth * 0.5f + 0.3f), 2.95f, 0), Vec3(0.6f, 0.3f, 0.6f), cap);
    }
    if (last) {
        auto& red = o.addComponent<FinalCheckPColor>();
        // Called after the ring and sparks have been added, so there is already something on the
        // gate to recolour.
        red.ChangeColor();
        red.ChangeSpriteColor();
    }
    return o;
}

// A child of its gate, so it is hidden and shown along with it. The position is still a point in
// the city, not an offset from the gate, hence the world-space setter.
void trap(const CheckpointCourses::Trap& t, SceneObject& checkpointObject) {
    SceneObject& o = createObject("RespawnTrap", &checkpointObject);
    o.transform().setPositionAndRotation(t.position, math::euler(0, t.yaw, 0));
    trigger(o, Vec3(CheckpointCourses::kGateWidth, 6, 3));
    // Ties the trap to the gate that owns it, the one the rider should have been heading for.
    o.addComponent<RespawnCheckingScript>().cpOjbect = checkpointObject;
    // A red band across the road: this way is off the course.
    Material band = Material::blended(BlendMode::Transparent, true);
    band.color = Color(1, 0.12f, 0.1f, 0.45f);
    part(o, "Band", Vec3(0, 0.03f, 0), Vec3(CheckpointCourses::kGateWidth - 1, 0.04f, 1.6f), band);
}

// Builds one chain under the parent, which is either a mission root or one layout object. Gates
// are placed in world space, so the parent's own position does not shift them.
void layout(const CheckpointCourses::Layout& l, SceneObject& parent) {
    SceneObject& chainObject = createObject("Checkpoints", &parent);
    auto& chain = chainObject.addComponent<CollectCheckpoints>();
    std::vector<Ref<ResetCheckPointScript>> resets;
    for (size_t i = 0; i < l.checkpoints.size(); ++i) {
        const auto& c = l.checkpoints[i];
        SceneObject& o = checkpoint(c, int(i), chainObject, i + 1 == l.checkpoints.size());
        // Links both ways: the gate knows its chain, and the chain lists the gate at the same
        // index as in the layout.
        o.component<DetectCheckPoint>()->collectCheckPointsInstacne = chain;
        chain.checkPoints.push_back(o);
        if (auto* r = o.component<ResetCheckPointScript>()) resets.push_back(r);
        for (const auto& t : c.traps) trap(t, o);
    }
    // A course without reset checkpoints gets no list object at all. The list is a sibling of the
    // chain, not a child of it.
    if (!resets.empty()) {
        SceneObject& list = createObject("ResetCheckpoints", &parent);
        list.addComponent<ResetCheckPointsParentScript>().ResetCheckPoints = resets;
    }
}

}  // namespace

// Works from the outside in, and a finished inner value is moved into its owner only after its
// checks, so a course that fails never reaches the result.
std::vector<Course> CheckpointCourses::parse(const std::string& jsonText) {
    return parseContent<Error>(jsonText, fail, "file", [](const json& j) {
        Fields top(j, "", {"courses"});
        if (!top.has("courses")) fail("courses", "missing");
        std::vector<Course> out;
        top.each("courses", 16, [&](const json& cj, const std::string& where) {
            Fields f(cj, where, {"mission", "layouts"});
            Course course;
            course.mission = f.integer("mission", 0, 15);
            // Only finished courses are in the list, so the new one is not compared with itself; a
            // second course for mission 8 fails here.
            for (const Course& c : out)
                if (c.mission == course.mission) fail(f.at("mission"), "has a course already");
            f.each("layouts", 8, [&](const json& lj, const std::string& at) {
                Fields lf(lj, at, {"checkpoints"});
                Layout l;
                lf.each("checkpoints", 64, [&](const json& pj, const std::string& pat) {
                    Fields p(pj, pat, {"position", "yaw", "reset", "traps"});
                    Checkpoint c;
                    c.position = p.vec3("position", {}, true);
                    c.yaw = p.number("yaw", 0, -360, 360);
                    c.reset = p.flag("reset", false);
                    p.each("traps", 8, [&](const json& tj, const std::string& tat) {
                        Fields t(tj, tat, {"position", "yaw"});
                        c.traps.push_back({t.vec3("position", {}, true), t.number("yaw", 0, -360, 360)});
                    });
                    l.checkpoints.push_back(std::move(c));
                });
                if (l.checkpoints.empty()) fail(lf.at("checkpoints"), "needs at least one checkpoint");
                course.layouts.push_back(std::move(l));
            });
            // build takes layouts.front() without asking, so it relies on this check.
            if (course.layouts.empty()) fail(f.at("layouts"), "needs at least one layout");
            out.push_back(std::move(course));
        });
        return out;
    });
}

std::vector<Course> CheckpointCourses::load(const std::string& path) {
    return loadContent<Error>(path, "checkpoints", [&](const std::string& text) { return parse(text); });
}

const std::vector<Course>& CheckpointCourses::standard() {
    // Loaded on the first call only. If loading throws, nothing is kept and the next call tries
    // again.
    static const std::vector<Course> courses = load(BikeCatalog::assetPath("missions/checkpoints.json"));
    return courses;
}

void CheckpointCourses::build(std::vector<Missions>& missions, const std::vector<Course>& courses) {
    for (const Course& course : courses) {
        // A course for a mission past the end of the list, or one without a root, is skipped
        // quietly instead of raising an error.
        if (course.mission >= int(missions.size())) continue;
        SceneObject* root = missions[size_t(course.mission)].mission.get();
        if (!root) continue;
        root->addComponent<MissionHelperScript>();
        auto* picker = root->component<SelectRandomMissionLocation>();
        // Course layout k goes with picker location k, so the counts must agree. With 3 locations
        // and 1 course layout, the first layout goes on the root instead and serves whichever
        // location is picked.
        if (picker && picker->randomLocation.size() == course.layouts.size()) {
            for (size_t k = 0; k < course.layouts.size(); ++k)
                if (SceneObject* at = picker->randomLocation[k].get()) layout(course.layouts[k], *at);
        } else {
            layout(course.layouts.front(), *root);
        }
    }
}

}  // namespace qf::content
