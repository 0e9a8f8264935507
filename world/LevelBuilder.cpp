/*
 * Turns level layouts read from JSON into trees of scene objects, and wraps each layout in a
 * template that can build its level again. Pieces, movers, volumes and the finish are placed in
 * the frame of one root, which carries the level's origin and yaw. The theme is chosen once from
 * mode and index, then handed to the piece and mover builders for colours and to LevelDressing for
 * scenery. Later lookups on a finished level go by child name, so the names given while building
 * are part of the contract with LevelBuilder::parts.
 */
#include "world/LevelBuilder.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "bike/BarrelRollObjects.h"
#include "bike/MeshSortingOrder.h"
#include "bike/ObjectUpAndDownScript.h"
#include "bike/Pendulum.h"
#include "bike/Rotate.h"
#include "bike/Rotator.h"
#include "bike/SetAudioProperty.h"
#include "bike/WaterplaneFollow.h"
#include "data/BikeCatalog.h"
#include "world/LevelDressing.h"
#include "world/LevelThemes.h"
#include "world/WorldTextures.h"
#include "engine/core/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/FinishPoint.h"
#include "gameplay/LevelDescription.h"
#include "gameplay/LevelEndProp.h"

namespace qf::content {
namespace {

using Piece = LevelLayout::Piece;
using Mover = LevelLayout::Mover;

// A turn whose own z axis points up: spinners and barriers sweep flat across the track.
Quat zUp(float yaw) { return math::euler(0, yaw, 0) * math::lookRotation(Vec3(0, 1, 0), Vec3(0, 0, -1)); }

// A look child scaled to `size`, so shapes share one mesh and draw together.
SceneObject& look(SceneObject& parent, Mesh::Shape shape, Vec3 size, Color color, Vec3 at = Vec3(0.0f)) {
    // The scale sits on this child and not on its parent, so colliders and other children of the
    // parent keep their sizes in metres.
    SceneObject& o = createObject("Look", &parent);
    o.transform().setLocalPosition(at);
    // The shared meshes are a unit box, cone and sphere, a 1 x 2 cylinder and a 10 m plane.
    const Vec3 unit = shape == Mesh::Shape::Cylinder ? Vec3(1, 2, 1) : shape == Mesh::Shape::Plane ? Vec3(10, 1, 10) : Vec3(1);
    // Dividing by the shared mesh's own size gives the true scale: a cylinder of 0.6 x 0.6 x 0.6
    // becomes 0.6, 0.3, 0.6, because the mesh is already 2 tall.
    o.transform().setLocalScale(size / unit);
    o.addComponent<MeshRenderer>(Mesh::shared(shape), Material::colored(color));
    return o;
}

// Builds one static piece. A wedge has its own mesh and leaves early; the other kinds use a shared
// shape in a "Look" child, and a kind that is not recognised by name is drawn as a box.
void addPiece(SceneObject& parent, const Piece& p, const LevelTheme* theme) {
    SceneObject& o = createObject(p.kind == "cone" ? "Cone" : p.kind == "wedge" ? "Ramp" : "Piece", &parent);
    o.tag = p.surface;
    const Quat rot = math::euler(p.rotation);
    // A piece stands on its position: the shape's centre is half its height up.
    o.transform().setLocalPosition(p.position + rot * Vec3(0, p.size.y * 0.5f, 0));
    o.transform().setLocalRotation(rot);
    if (p.kind == "wedge") {
        // The wedge mesh is made at full size, so its vertices can serve the collider directly,
        // with no scale to apply. Its renderer sits on the piece itself, where finishPiece looks
        // first.
        MeshPtr mesh = Mesh::wedge(p.size);
        o.addComponent<MeshRenderer>(mesh, Material::colored(LevelDressing::themed(theme, p.color)));
        if (p.solid) o.addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
        LevelDressing::finishPiece(o, p, theme);
        return;
    }
    const Mesh::Shape shape = p.kind == "cylinder" ? Mesh::Shape::Cylinder
                              : p.kind == "cone"   ? Mesh::Shape::Cone
                              : p.kind == "sphere" ? Mesh::Shape::Sphere
                                                   : Mesh::Shape::Box;
    look(o, shape, p.size, LevelDressing::themed(theme, p.color));
    // Must follow look(): finishPiece searches for the "Look" child to texture it or reshape it
    // into a car. It adds only visuals, so the collider below still follows the layout's size.
    LevelDressing::finishPiece(o, p, theme);
    // A piece that is not solid stays visible but gets no collider, so the bike passes through it.
    if (!p.solid) return;
    // Cylinders and cones get a box of 0.7 of their width. For a width of 1 its corners lie 0.495
    // from the axis, just inside the 0.5 radius, so nothing sticks out past a round post.
    if (p.kind == "sphere")
        o.addComponent<SphereCollider>(p.size.x * 0.5f);
    else if (p.kind == "box")
        o.addComponent<BoxCollider>(p.size);
    else  // round shapes stop the bike like a post of their footprint
        o.addComponent<BoxCollider>(Vec3(p.size.x * 0.7f, p.size.y, p.size.z * 0.7f));
}

// A moving solid: a kinematic body, so it pushes the bike and is never pushed.
SceneObject& movingPart(const char* name, SceneObject& parent, Vec3 size, Color color, Vec3 at = Vec3(0.0f)) {
    SceneObject& o = createObject(name, &parent);
    o.tag = "Obstacle";
    o.transform().setLocalPosition(at);
    o.addComponent<BoxCollider>(size);
    o.addComponent<Rigidbody>().setKinematic(true);
    look(o, Mesh::Shape::Box, size, color);
    return o;
}

// An invisible box that detects without blocking. `centre` is the middle of the box, unlike a
// piece's position, which is its foot, and the tag is left for the caller to set.
SceneObject& trigger(const char* name, SceneObject& parent, Vec3 centre, Vec3 size, int layer = Layers::kIgnoreRaycast) {
    SceneObject& o = createObject(name, &parent);
    o.layer = layer;
    o.transform().setLocalPosition(centre);
    o.addComponent<BoxCollider>(size).setTrigger(true);
    return o;
}

// Takes the mover by value because its colour is replaced by the themed one. Each kind reads only
// the layout fields it needs, and an unknown kind builds nothing.
void addMover(SceneObject& parent, Mover m, const LevelTheme* theme) {
    const Color steel(0.45f, 0.47f, 0.5f);
    m.color = LevelDressing::themed(theme, m.color);
    if (m.kind == "shuttle") {
        SceneObject& root = createObject("Shuttle", &parent);
        root.transform().setLocalPosition(m.position);
        root.transform().setLocalRotation(math::euler(0, m.yaw, 0));
        SceneObject& platform = movingPart("Platform", root, m.size, m.color);
        // FarEnd is a child of the yawed root, so `travel` is measured in the shuttle's own turned
        // frame. The platform starts at the root's origin, the other end of the trip.
        SceneObject& end = createObject("FarEnd", &root);
        end.transform().setLocalPosition(m.travel);
        auto& s = root.addComponent<ObjectUpAndDownScript>();
        s.ChildTransform = platform;
        s.SecondTransform = end;
        s.Move_Speed = m.speed;
    } else if (m.kind == "pendulum") {
        SceneObject& pivot = createObject("Pendulum", &parent);
        pivot.transform().setLocalPosition(m.position);
        pivot.transform().setLocalRotation(math::euler(0, m.yaw, 0));
        // Place and yaw stay on the pivot, so Swing starts with no turn of its own. The rod and
        // bob hang below its origin: with a length of 4 the rod's centre is at -2 and the bob's at
        // -4.
        SceneObject& swing = createObject("Swing", &pivot);
        auto& p = swing.addComponent<Pendulum>();
        p.limit = m.limit;
        p.randomStart = m.randomStart;
        // The rod is only drawn; the bob alone has a collider.
        look(swing, Mesh::Shape::Box, Vec3(0.12f, m.length, 0.12f), steel, Vec3(0, -m.length * 0.5f, 0));
        movingPart("Bob", swing, m.size, m.color, Vec3(0, -m.length, 0));
    } else if (m.kind == "rotator" || m.kind == "rotate") {
        SceneObject& hub = createObject(m.kind == "rotator" ? "Rotator" : "Rotate", &parent);
        hub.transform().setLocalPosition(m.position);
        hub.transform().setLocalRotation(zUp(m.yaw));
        // Only the rotator takes its speed from the layout; a "rotate" mover runs on its
        // component's own settings.
        if (m.kind == "rotator")
            hub.addComponent<Rotator>().speed = m.speed;
        else
            hub.addComponent<Rotate>();
        look(hub, Mesh::Shape::Cylinder, Vec3(0.6f, 0.6f, 0.6f), steel);
        // The arm lies along the hub's x axis, so it sweeps flat.
        movingPart("Arm", hub, Vec3(m.length, m.size.y, m.size.z), m.color, Vec3(m.length * 0.5f, 0, 0));
    } else if (m.kind == "barrier") {
        // A boom gate swinging about its post across the track, `limit` degrees each
        // way of its rest direction, one full swing in about 2π seconds.
        SceneObject& post = createObject("Barrier", &parent);
        post.transform().setLocalPosition(m.position);
        // The post is 0.6 taller than the boom is thick, and the swing sits at its mid height: a
        // boom 0.4 thick gives a post 1.0 high with the boom centred at 0.5.
        look(post, Mesh::Shape::Box, Vec3(0.4f, m.size.y + 0.6f, 0.4f), steel, Vec3(0, (m.size.y + 0.6f) * 0.5f, 0));
        SceneObject& swing = createObject("Swing", &post);
        swing.transform().setLocalPosition(Vec3(0, m.size.y * 0.5f + 0.3f, 0));
        // The swing sweeps yaws round 180 so its range never wraps past 0 or 360.
        auto& gate = swing.addComponent<FinishPoint>();
        gate.anglevaluemin = 180 - m.limit;
        gate.anglevalueMax = 180 + m.limit;
        // One full swing crosses the range of 2 x limit twice, so it covers 4 x limit degrees in
        // 2π seconds. A limit of 45 gives 180 / 6.28, about 28.6 degrees a second.
        gate.Speed = 4 * m.limit / (2 * math::kPi);
        float start = 180;
        // The random yaw is drawn between the two ends already set above, so the gate begins
        // inside its range: 135 to 225 for a limit of 45. Without it the boom starts at its rest
        // direction.
        if (m.randomStart) {
            start = Random::global().range(gate.anglevaluemin, gate.anglevalueMax);
            gate.L = Random::global().value() < 0.5f;
        }
        swing.transform().setLocalRotation(math::euler(0, start, 0));
        // The boom's rest direction is the mover's yaw, as the layout gives it.
        const Vec3 rest = zUp(m.yaw) * Vec3(1, 0, 0);
        const float restYaw = std::atan2(rest.x, rest.z) * math::kRad2Deg;
        SceneObject& arm = createObject("Arm", &swing);
        // Takes off the 180 that the swing adds and the 90 between the boom's x axis and a yaw
        // measured from z. For a mover yaw of 30, restYaw is 120 and the arm gets -150; with the
        // swing at 180 the boom points along yaw 30 again.
        arm.transform().setLocalRotation(math::euler(0, restYaw - 90 - 180, 0));
        movingPart("Boom", arm, Vec3(m.length, m.size.y, m.size.z), m.color, Vec3(m.length * 0.5f, 0, 0));
    } else if (m.kind == "barrels") {
        SceneObject& dropperObject = createObject("BarrelDropper", &parent);
        dropperObject.transform().setLocalPosition(m.position);
        auto& dropper = dropperObject.addComponent<BarrelRollObjects>();
        dropper.StartPosition = dropperObject;
        for (int i = 0; i < m.count; ++i) {
            SceneObject& b = createObject("Barrel", &dropperObject);
            b.tag = "Obstacle";
            // Centres the row on the dropper with gaps of 0.2 between barrels: three barrels 1
            // wide stand at -1.2, 0 and 1.2.
            b.transform().setLocalPosition(Vec3((float(i) - float(m.count - 1) * 0.5f) * (m.size.x + 0.2f), 0, 0));
            b.addComponent<SphereCollider>(m.size.x * 0.5f);
            Rigidbody& body = b.addComponent<Rigidbody>();
            body.setMass(15);
            // The barrels begin kinematic, so they hold their places in the row instead of falling
            // as soon as the level is built.
            body.setKinematic(true);
            look(b, Mesh::Shape::Sphere, Vec3(m.size.x), m.color);
            dropper.Barrels.push_back(body);
        }
        // Both zones are children of `parent`, so the layout gives them in the level's frame, not
        // relative to the dropper. Their StartPosition refers back to the dropper object, which
        // ties the three components together.
        SceneObject& start = trigger("BarrelStart", parent, m.startZone, m.startZoneSize);
        start.addComponent<BarrelRollObjects>().StartPosition = dropperObject;
        SceneObject& catcher = trigger("BarrelCatch", parent, m.catchZone, m.catchZoneSize);
        catcher.addComponent<BarrelRollObjects>().StartPosition = dropperObject;
    }
}

// There is no default case, so a compiler can warn when a new kind is left out; the last return
// only serves values outside the enum.
const char* volumeTag(VolumeKind k) {
    switch (k) {
        case VolumeKind::Water: return "Water";
        case VolumeKind::Death: return "Death";
        case VolumeKind::Checkpoint: return "Checkpoint";
        case VolumeKind::Reward: return "Reward";
        case VolumeKind::LevelEnd: return "LevelComplete";
    }
    return "Untagged";
}

void addTarget(SceneObject& root, const LevelLayout& L) {
    const Vec3 size = L.targetSize;
    // The layout gives the target's foot, so the box is raised by half its height. The target's
    // origin is then the box's centre, and children that belong on the ground must go down by
    // size.y / 2.
    SceneObject& target = trigger("LevelEnd", root, L.targetPosition + Vec3(0, size.y * 0.5f, 0), size);
    target.transform().setLocalRotation(math::euler(0, L.targetYaw, 0));
    target.tag = "LevelComplete";
    LevelEndProp& end = target.addComponent<LevelEndProp>();
    Material glow = Material::blended(BlendMode::Transparent);
    glow.color = Color(1, 0.85f, 0.1f, 0.25f);
    // The mesh is built at full size instead of scaling the target, since a scale here would
    // stretch the bay, arrow and confetti below it.
    target.addComponent<MeshRenderer>(Mesh::box(size), glow);

    // The painted bay the bike rides onto: white lines round a dark floor.
    SceneObject& park = createObject("ParkMarking", &target);
    park.transform().setLocalPosition(Vec3(0, -size.y * 0.5f + 0.01f, 0));
    Material bay = Material::colored(Color(1, 1, 1));
    // Textures are fetched only when something is drawn; without a renderer, or with a headless
    // one, the bay stays plain white.
    if (auto* r = Engine::current().module<Renderer>(); r && !r->headless()) bay.texture = WorldTextures::get(WorldTextures::Kind::Bay);
    end.ParkObject = park.addComponent<MeshRenderer>(Mesh::box(Vec3(size.x, 0.02f, size.z)), bay);
    // Far thicker than the 2 cm marking, so it reaches about 0.25 above the ground. Being a
    // trigger, it does not lift or stop the bike.
    park.addComponent<BoxCollider>(Vec3(size.x, 0.5f, size.z)).setTrigger(true);
    park.layer = Layers::kIgnoreRaycast;
    park.addComponent<MeshSortingOrder>();

    SceneObject& arrow = createObject("Arrow", &target);
    arrow.transform().setLocalPosition(Vec3(0, size.y * 0.5f + 1.6f, 0));
    // A half turn about x points the cone's tip down at the bay. With a target 3 high the arrow's
    // centre is 3.1 above the box's centre.
    arrow.transform().setLocalRotation(math::euler(180, 0, 0));
    arrow.transform().setLocalScale(Vec3(0.9f, 1.3f, 0.9f));
    arrow.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Cone), Material::colored(Color(0.1f, 0.9f, 0.2f)));
    end.ArrowObject = arrow;

    for (int i = 0; i < 2; ++i) {
        SceneObject& fx = createObject("Confetti", &target);
        fx.transform().setLocalPosition(Vec3((i == 0 ? -0.5f : 0.5f) * size.x, -size.y * 0.5f, 0));
        // Turns the effect's z axis straight up.
        fx.transform().setLocalRotation(math::euler(-90, 0, 0));
        auto& ps = fx.addComponent<ParticleSystem>();
        ps.startSpeed = 7;
        ps.startLifetime = 2.2f;
        ps.emissionRate = 60;
        ps.gravityModifier = 0.4f;
        ps.coneAngle = 25;
        ps.startSize = 0.12f;
        ps.startColor = i == 0 ? Color(1, 0.3f, 0.6f) : Color(0.3f, 0.8f, 1);
        // A single burst: 60 a second for 1.5 seconds is about 90 particles, and the last are gone
        // after roughly 3.7 seconds.
        ps.looping = false;
        ps.duration = 1.5f;
        fx.setActive(false);
        end.ConfetiFx.push_back(fx);
    }
    SceneObject& applause = createObject("Applause", &target);
    AudioSource& a = applause.addComponent<AudioSource>();
    a.setPlayOnWake(false);
    a.setClip(ClipLibrary::get("winFanfare2"));
    applause.addComponent<SetAudioProperty>();
    applause.setActive(false);
    end.ClapAudioSource = applause;
}

// LevelEnd has no class of its own here and falls through to Ground, while volumeTag still tags
// such a volume "LevelComplete".
CurrentColliderInfo colliderKind(VolumeKind k) {
    switch (k) {
        case VolumeKind::Water: return CurrentColliderInfo::Water;
        case VolumeKind::Death: return CurrentColliderInfo::Death;
        case VolumeKind::Checkpoint: return CurrentColliderInfo::Checkpoint;
        case VolumeKind::Reward: return CurrentColliderInfo::Reward;
        case VolumeKind::LevelEnd: break;
    }
    return CurrentColliderInfo::Ground;
}

}  // namespace

// Only mode 2 selects the stunt files; other values give parking. File numbers start at 1, so
// index 0 in mode 1 gives levels/parking_01.json.
std::string LevelBuilder::layoutPath(int mode, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "levels/%s_%02d.json", mode == 2 ? "stunt" : "parking", index + 1);
    return BikeCatalog::assetPath(name);
}

// Each mode is loaded on its first request and kept for the rest of the run, so the returned
// reference stays valid. If a load throws, the static is not initialised and the next call tries
// again from the first file.
const std::vector<LevelLayout>& LevelBuilder::layouts(int mode) {
    auto loadAll = [](int m, int count) {
        std::vector<LevelLayout> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(LevelLayout::load(layoutPath(m, i), m));
            // The position in the list becomes the layout's index, which build() uses to pick the
            // theme; a layout loaded by other means must have its index set too.
            out.back().index = i;
        }
        return out;
    };
    if (mode == 2) {
        static const std::vector<LevelLayout> stunts = loadAll(2, kStuntLevels);
        return stunts;
    }
    static const std::vector<LevelLayout> parking = loadAll(1, kParkingLevels);
    return parking;
}

SceneObject& LevelBuilder::build(const LevelLayout& L) {
    SceneObject& root = createObject(L.name);
    // The only world placement for the level as a whole: the children below use local positions,
    // so moving or turning the root carries them along.
    root.transform().setPositionAndRotation(L.origin, math::euler(0, L.yaw, 0));
    SceneObject& start = createObject("PlayerPos", &root);
    start.transform().setLocalPosition(L.startPosition);
    start.transform().setLocalRotation(math::euler(0, L.startYaw, 0));
    auto& desc = root.addComponent<LevelDescription>();
    desc.PlayerPos = start;
    desc.LevelTime = L.levelTime;
    desc.MaxLevelReward = L.maxLevelReward;

    SceneObject& geometry = createObject("Geometry", &root);
    // Stays null when the mode or index has no theme. Colours then remain as the layout gives
    // them, and the dressing, with its sky and sun, is skipped.
    const LevelTheme* theme = nullptr;
    if (L.mode == 2 && L.index >= 0 && L.index < int(LevelThemes::stunt().size()))
        theme = &LevelThemes::stunt()[size_t(L.index)];
    else if (L.mode == 1 && L.index >= 0)
        theme = LevelThemes::parkingTheme(L.index);
    for (const Piece& p : L.pieces) addPiece(geometry, p, theme);
    SceneObject& movers = createObject("Movers", &root);
    for (const Mover& m : L.movers) addMover(movers, m, theme);
    SceneObject& volumes = createObject("Volumes", &root);
    for (const auto& v : L.volumes) {
        // Water goes on its own physics layer; the other kinds ignore raycasts.
        SceneObject& o = trigger(volumeKindName(v.kind), volumes, v.position, v.size,
                                 v.kind == VolumeKind::Water ? Layers::kWater : Layers::kIgnoreRaycast);
        o.tag = volumeTag(v.kind);
        o.addComponent<CollisionInfo>().currentColliderInfo = colliderKind(v.kind);
    }
    if (L.mode == 2) {
        // A sea far below the track that keeps under the camera.
        SceneObject& sea = createObject("Sea", &root);
        // Set in world space on purpose: the height is 0 in the world however high the root
        // floats, and only x and z follow the level's origin.
        sea.transform().setPosition(Vec3(L.origin.x, 0, L.origin.z));
        // The shared plane is 10 m wide, so this makes a sea 4 km across.
        sea.transform().setLocalScale(Vec3(400, 1, 400));
        const Color seaColour = theme ? theme->sky.below : Color(0.16f, 0.36f, 0.55f);
        sea.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Plane), Material::colored(seaColour));
        sea.addComponent<WaterplaneFollow>();
        if (theme) LevelDressing::dressStuntTrack(root, L, *theme);
    }
    if (L.mode == 1 && theme) LevelDressing::dressParkingLevel(root, L, *theme);
    addTarget(root, L);
    return root;
}

Template LevelBuilder::levelTemplate(const LevelLayout& layout) {
    // Captures a copy of the layout, so the template still works after the caller's object is
    // gone. Each call builds a new, separate level.
    return [layout]() -> SceneObject& { return build(layout); };
}

// Works by name on a tree made by build(). Where LevelDescription or "LevelEnd" is missing, the
// matching refs stay unset, so callers must check them.
LevelParts LevelBuilder::parts(SceneObject& root) {
    LevelParts p;
    p.root = root;
    if (auto* d = root.component<LevelDescription>()) p.playerPos = d->PlayerPos;
    if (SceneObject* t = root.findChild("LevelEnd")) {
        p.target = *t;
        p.parkMarking = t->findChild("ParkMarking");
        p.arrow = t->findChild("Arrow");
        p.applause = t->findChild("Applause");
        // The two effects share one name, so the children are walked to collect both; a lookup by
        // name gives a single object.
        for (Transform* c : t->transform().children())
            if (c->object().name == "Confetti") p.confetti.push_back(c->object());
    }
    return p;
}

std::vector<Template> parkingLevelTemplates() {
    LevelThemes::parking();  // a bad theme file stops the scene here, by name, not mid-ride
    std::vector<Template> out;
    // Reads the layouts but builds no level yet. List order follows the file numbers, so entry 0
    // is parking_01.
    for (const LevelLayout& L : LevelBuilder::layouts(1)) out.push_back(LevelBuilder::levelTemplate(L));
    return out;
}

std::vector<Template> stuntLevelTemplates() {
    LevelThemes::stunt();  // a bad theme file stops the scene here, by name, not mid-ride
    std::vector<Template> out;
    // Same order rule as for parking: entry 0 is stunt_01, which also takes the first stunt theme.
    for (const LevelLayout& L : LevelBuilder::layouts(2)) out.push_back(LevelBuilder::levelTemplate(L));
    return out;
}

}  // namespace qf::content
