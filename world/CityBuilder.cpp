/*
 * Builds a rideable city as a tree of scene objects from a seed and a few options, and returns
 * pointers to the parts used later. Plan runs once through ground, street tiles, waterfront,
 * boundary, spawn points, empty roots with optional traffic, then lighting. Its helpers pour
 * shapes into meshes merged by surface and separately gather axis-aligned boxes that become
 * triangle colliders. The stages share one random generator, so adding, dropping or reordering a
 * draw changes whatever is laid out after it. The stunt parent and the road graph must exist
 * before the stages that use them.
 */
#include "world/CityBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "world/CityEffects.h"
#include "world/CarModels.h"
#include "world/CityMesh.h"
#include "world/SkyDome.h"
#include "world/WorldTextures.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/TrafficCar.h"
#include "gameplay/TrafficSystem.h"
#include "ui/GarageUI.h"
#include "ui/IsHighEnd.h"

namespace qf::content {

namespace {

// Distance from a street's centre line to its kerb. Blocks begin this far from the lines on both
// sides, so streets 130 m apart leave a block 130 - 2 x 7 = 116 m wide.
constexpr float kRoadHalf = CityBuilder::kLaneWidth * CityBuilder::kLanesPerDirection;  // 7 m
constexpr float kPavement = 4;     // pavement ring inside each block
// Heights are world metres. The ground box and its collider share this top, as the lawn's do with
// the next constant, so a change here moves picture and collision together.
constexpr float kGroundTop = 0.3f;
constexpr float kParkTop = 0.63f;  // a step above the pavement, so a ray from above meets the grass
// Two centimetres above the lawn, so a ray from above meets the path's own collider, on an object
// tagged as dirt, before the grass beneath it.
constexpr float kPathTop = 0.65f;
constexpr float kWaterTop = -0.7f;
// Land runs from kWest to the last street's kerb and from kSouth to kNorth; water goes on east to
// kFarShore. The westernmost road edge is at -517.7 - 7 = -524.7, which leaves 95.3 m of grass
// outside it.
constexpr float kWest = -620, kSouth = -610, kNorth = 550, kFarShore = 800;

const Color kAsphalt{0.23f, 0.235f, 0.25f};
const Color kCrossing{0.25f, 0.255f, 0.27f};
const Color kWhiteLine{0.92f, 0.92f, 0.88f};
const Color kYellowLine{0.95f, 0.76f, 0.16f};
const Color kPavementGrey{0.56f, 0.55f, 0.53f};
const Color kKerb{0.70f, 0.69f, 0.66f};
const Color kCourtyard{0.50f, 0.48f, 0.46f};
const Color kGrass{0.33f, 0.55f, 0.24f};
const Color kLawn{0.38f, 0.62f, 0.27f};
const Color kDirt{0.55f, 0.42f, 0.28f};
const Color kStone{0.52f, 0.50f, 0.47f};
const Color kPlanks{0.48f, 0.34f, 0.22f};

// building() picks from this list by a roll and also names entries 4 and 8 directly for towers.
// Reordering it recolours those towers, and changing its length changes what the same roll
// selects.
const std::array<Color, 10> kFacades = {{
    {0.78f, 0.72f, 0.62f},  // sandstone
    {0.62f, 0.33f, 0.26f},  // brick
    {0.55f, 0.60f, 0.66f},  // blue-grey concrete
    {0.86f, 0.84f, 0.80f},  // white render
    {0.36f, 0.52f, 0.60f},  // teal glass
    {0.70f, 0.52f, 0.38f},  // terracotta
    {0.46f, 0.48f, 0.50f},  // dark concrete
    {0.84f, 0.77f, 0.56f},  // cream
    {0.40f, 0.45f, 0.56f},  // slate
    {0.72f, 0.60f, 0.64f},  // dusty rose
}};
const std::array<Color, 5> kShopfronts = {{
    {0.30f, 0.22f, 0.16f}, {0.18f, 0.26f, 0.30f}, {0.55f, 0.18f, 0.15f}, {0.20f, 0.35f, 0.22f}, {0.15f, 0.15f, 0.18f},
}};

// Scales the colour but keeps alpha. Nothing is clamped, so a factor above 1 can carry a channel
// past 1: 0.55 x 1.9 gives 1.045.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A small deterministic generator for the layout, separate from the engine's.
struct Dice {
    // The whole state of the sequence: two Dice with equal state give equal rolls from then on.
    uint64_t state;
    // The multiplier spreads neighbouring seeds far apart. Adding 1 keeps seed 0 from giving a
    // zero state, which the shifts and xors in next() could never leave.
    explicit Dice(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // An xorshift step on 64 bits. The result is taken from bits 16 to 47, leaving out the lowest
    // ones.
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint32_t(state >> 16);
    }
    // Moves in steps of 0.00001 and tops out at 0.99999, so a test such as `unit() < 0.1f` holds
    // for about one roll in ten and 1 is never returned.
    float unit() { return float(next() % 100000u) / 100000.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Gives 0 to n - 1. `n` must be positive, since zero would be a division by zero.
    int pick(int n) { return int(next() % uint32_t(n)); }
};

// Colour travels in the vertices, which lets differently coloured shapes share one mesh and one
// material.
Material vertexColoured() {
    Material m;
    m.vertexColors = true;
    return m;
}

using Tex = WorldTextures::Kind;

// The city's surfaces: one merged mesh per picture, so a district draws in a few calls.
enum class Surface { Road, Asphalt, Paving, Concrete, Windows, Glazing, Shopfront, Grass, Dirt, Planks, Plain, Count };

// Indexed by Surface, so the order must follow the enum entry for entry. Tex::Count in the last
// place stands for no picture and is tested for before a texture is fetched.
constexpr Tex kSurfaceTexture[] = {Tex::Road,    Tex::Asphalt, Tex::Paving,    Tex::Concrete, Tex::Windows, Tex::Glazing,
                                   Tex::Shopfront, Tex::Grass, Tex::Dirt, Tex::Planks, Tex::Count};
// Also in enum order. These are appended to a caller's prefix to name the built meshes, for
// example "District" + "Road".
const char* const kSurfaceName[] = {"Road", "Asphalt", "Paving", "Concrete", "Windows", "Glazing",
                                    "Shopfront", "Grass", "Dirt", "Planks", "Plain"};

// One mesh per surface, empty until something is added to it. Callers fill these first and turn
// them into renderers in one go at the end.
struct Surfaces {
    std::array<CityMesh, size_t(Surface::Count)> mesh;
    CityMesh& operator[](Surface s) { return mesh[size_t(s)]; }
};

// Street furniture and trees as seen close by, and as seen from across the block: the
// far mesh keeps what reads from there (crowns, poles, lamp heads) in fewer triangles.
struct Scenery {
    CityMesh near, far;
    void add(const Mesh& shape, const Mat4& placement, Color color) {
        near.add(shape, placement, color);
        far.add(shape, placement, color);
    }
    void addBox(const Vec3& centre, const Vec3& size, Color color, float yaw = 0) {
        near.addBox(centre, size, color, yaw);
        far.addBox(centre, size, color, yaw);
    }
};

// A tile's furniture draws its far mesh once the tile's middle is this far away: with
// tiles some 130 m across, everything of it then stands about 60 m off or more.
constexpr float kSceneryFarDistance = 150;

// Pictures are painted only where something will show them.
bool drawsPictures() {
    // False when there is no renderer module as well as when it runs headless, so the city can be
    // built in both cases without painting textures.
    auto* r = Engine::current().module<Renderer>();
    return r && !r->headless();
}

// Without pictures the surface keeps its vertex colours, so the same geometry works with or
// without a texture.
Material surfaceMaterial(Surface s) {
    Material m = vertexColoured();
    const Tex t = kSurfaceTexture[size_t(s)];
    if (t != Tex::Count && drawsPictures()) m.texture = WorldTextures::get(t);
    return m;
}

// Repeats are measured in metres, so a picture keeps its real size whether it covers a small patch
// or a long slab. An untextured surface gets the default mapping.
UvMap uvOf(Surface s) {
    const Tex t = kSurfaceTexture[size_t(s)];
    return t == Tex::Count ? UvMap{} : UvMap::repeat(WorldTextures::metresPerRepeat(t));
}

// Renderers for every surface that holds something, on `o`.
void addSurfaceRenderers(SceneObject& o, const Surfaces& look, const std::string& name, bool casts = true) {
    // Empty surfaces are skipped, so a park lawn that fills only Grass gets a single renderer.
    for (size_t i = 0; i < look.mesh.size(); ++i)
        if (!look.mesh[i].empty()) {
            Material m = surfaceMaterial(Surface(i));
            if (!casts) m.castShadows = false;
            o.addComponent<MeshRenderer>(look.mesh[i].build(name + kSurfaceName[i]), m);
        }
}

// Four walls round a footprint, their pictures in whole bays from each corner and in
// storeys counted from `storeyBase` up.
void addWalls(CityMesh& mesh, Vec2 lo, Vec2 hi, float y0, float y1, Color color, float bay, float storey,
              float storeyBase) {
    // The corners go round the footprint in order, so `corners[(i + 1) % 4]` closes the ring. A
    // Vec2 here holds world x and z, its `y` being z.
    const Vec3 corners[4] = {{lo.x, 0, lo.y}, {hi.x, 0, lo.y}, {hi.x, 0, hi.y}, {lo.x, 0, hi.y}};
    const Vec3 middle((lo.x + hi.x) * 0.5f, 0, (lo.y + hi.y) * 0.5f);
    // Picture rows are counted from `storeyBase`, not from the wall's foot. A wall that starts
    // below that base gets a negative v0, which keeps the window rows aligned with the floors
    // above.
    const float v0 = (y0 - storeyBase) / storey, v1 = (y1 - storeyBase) / storey;
    for (int i = 0; i < 4; ++i) {
        Vec3 a = corners[i], b = corners[(i + 1) % 4];
        // Perpendicular to the edge but possibly pointing inwards. The next line flips it if it
        // points towards the footprint's middle.
        Vec3 n = glm::normalize(Vec3(b.z - a.z, 0, a.x - b.x));
        if (glm::dot(n, (a + b) * 0.5f - middle) < 0) n = -n;
        // The picture runs to the right of someone facing the wall.
        const Vec3 right = -glm::cross(Vec3(0, 1, 0), n);
        if (glm::dot(b - a, right) < 0) std::swap(a, b);
        // Rounds to whole bays and never below one, so no window is cut at a corner. A 30 m wall
        // with 2.6 m bays gives 11.5, hence 12 bays of 2.5 m.
        const float bays = std::max(1.0f, std::round(glm::length(b - a) / bay));
        mesh.addQuad(a + Vec3(0, y0, 0), b + Vec3(0, y0, 0), b + Vec3(0, y1, 0), a + Vec3(0, y1, 0), n, color,
                     {0, v0}, {bays, v1});
    }
}

// Static boxes of one object as a single triangle mesh. Rays against triangles are
// exact, where rays against long boxes drift by decimetres, and the wheels ride on rays.
void addSolidBoxes(SceneObject& o, const std::vector<std::pair<Vec3, Vec3>>& boxes) {
    if (boxes.empty()) return;
    // The mesh is built only for its triangles and gets no renderer, so the white passed in is
    // never seen.
    CityMesh solid;
    for (const auto& [centre, size] : boxes) solid.addBox(centre, size, Color::white());
    MeshPtr mesh = solid.build("Solid");
    o.addComponent<MeshCollider>().setMesh(mesh->vertices(), mesh->triangles());
}

void addMeshCollider(SceneObject& o, const Mesh& mesh) {
    o.addComponent<MeshCollider>().setMesh(mesh.vertices(), mesh.triangles());
}

// Box centre and size from its corners.
std::pair<Vec3, Vec3> span(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }

// Holds what the build stages share and is used for a single build. The objects it creates hang
// under the root, and pointers to the ones needed afterwards are collected in parts_.
class Plan {
public:
    Plan(SceneObject& root, const CityOptions& options) : root_(root), options_(options), dice_(options.seed) {}

    CityParts build();

private:
    using Boxes = std::vector<std::pair<Vec3, Vec3>>;
    const std::vector<float>& xs() const { return CityBuilder::streetsX(); }
    const std::vector<float>& zs() const { return CityBuilder::streetsZ(); }
    int nx() const { return int(xs().size()); }
    int nz() const { return int(zs().size()); }

    // Creates an object under `parent`. A null tag leaves the object's own default tag in place.
    SceneObject& child(const char* name, SceneObject& parent, const char* tag = nullptr) {
        SceneObject& o = createObject(name, &parent);
        if (tag) o.tag = tag;
        return o;
    }

    void buildGround();
    void buildTiles();
    void streetSurface(Surfaces& look, Vec3 a, Vec3 b);
    void junctionSurface(Surfaces& look, Vec3 c);
    void junctionFurniture(Scenery& scenery, Vec3 c, int ix, int iz);
    void block(int ix, int iz, Surfaces& look, Scenery& scenery, Boxes& solids, Boxes& sceneryBoxes, SceneObject& tile);
    void building(Vec3 lo, Vec3 hi, float height, Surfaces& look, Boxes& solids);
    void tree(Scenery& scenery, Boxes& boxes, Vec3 base, float scale);
    void lamp(Scenery& scenery, Boxes& boxes, Vec3 base, float yaw);
    void bench(Scenery& scenery, Boxes& boxes, Vec3 base, float yaw);
    void bin(Scenery& scenery, Vec3 base);
    void addScenery(SceneObject& parent, const Scenery& scenery, const Boxes& boxes, bool far);
    void buildPark(int ix, int iz, SceneObject& tile, Scenery& scenery, Boxes& boxes);
    void buildStuntLot(int ix, int iz, SceneObject& tile);
    void stuntProp(const char* name, const MeshPtr& mesh, Color colour, Vec3 position, float yaw);
    void buildWaterfront();
    void buildBoundary();
    void buildSpawnPoints();
    void buildRoots();
    void buildLighting();

    // Blocks by grid index: x from xs[ix], z from zs[iz].
    Vec2 blockLo(int ix, int iz) const { return {xs()[size_t(ix)] + kRoadHalf, zs()[size_t(iz)] + kRoadHalf}; }
    // A block lies between street `ix` and street `ix + 1`, so its indices stop one short of the
    // street count. With eight streets each way they run from 0 to 6.
    Vec2 blockHi(int ix, int iz) const { return {xs()[size_t(ix) + 1] - kRoadHalf, zs()[size_t(iz) + 1] - kRoadHalf}; }
    // block() tests for park, stunt lot and plaza in that order, so a block listed under two of
    // them would become the first.
    bool isPark(int ix, int iz) const { return (ix == 1 && iz == 4) || (ix == 5 && iz == 6); }
    bool isStuntLot(int ix, int iz) const { return ix == 2 && iz == 2; }
    bool isPlaza(int ix, int iz) const { return ix == 4 && iz == 4; }

    SceneObject& root_;
    CityOptions options_;
    // Shared by the stages in the order build() calls them. Even an unused roll matters, because
    // it moves the ones behind it.
    Dice dice_;
    CityParts parts_;
    // Set by build() before the tiles, because stuntProp() dereferences it for the stunt lot and
    // again for the promenade ramps.
    SceneObject* stunts_ = nullptr;
};

// Runs the stages in a fixed order. The road graph comes first because buildRoots() hands it to
// the traffic system, and the stunt parent precedes both stages that place props.
CityParts Plan::build() {
    parts_.root = &root_;
    parts_.roads = CityBuilder::roadGraph();
    stunts_ = &child("Stunts", root_);
    buildGround();
    buildTiles();
    buildWaterfront();
    buildBoundary();
    buildSpawnPoints();
    buildRoots();
    buildLighting();

    using K = CityEffects::Kind;
    parts_.rewardCollectParticle = CityEffects::effect(K::RewardCollect);
    parts_.speedCheckParticle = CityEffects::effect(K::SpeedCheck);
    parts_.waterParticle = CityEffects::effect(K::Water);
    parts_.imposibleStuntDeathParticle = CityEffects::effect(K::StuntDeath);
    parts_.parkCheckParticle = CityEffects::effect(K::ParkCheck);
    parts_.sirens = CityEffects::sirens();
    parts_.sirenSpriteSimple = CityEffects::sirenSprite(false);
    parts_.sirenSpriteSelected = CityEffects::sirenSprite(true);

    // Low detail still builds the scenery and then disables it, so the dice and the layout match a
    // detailed city with the same seed. Renderer and collider go off together, so no invisible
    // post is left to hit.
    if (!options_.detail)
        for (auto& o : parts_.smallObjects) {
            if (auto* r = o->component<MeshRenderer>()) r->setEnabled(false);
            if (auto* c = o->component<MeshCollider>()) c->setEnabled(false);
        }
    return parts_;
}

// One grass box under the land, ending at the last street's east kerb where the promenade begins.
// Its collider reaches down to -1, deeper than the drawn box, with the same top.
void Plan::buildGround() {
    SceneObject& ground = child("Ground", root_, "grass");
    const float east = xs().back() + kRoadHalf;
    Surfaces look;
    look[Surface::Grass].addBox({(kWest + east) * 0.5f, kGroundTop - 0.5f, (kSouth + kNorth) * 0.5f},
                                {east - kWest, 1.0f, kNorth - kSouth}, kGrass, 0, uvOf(Surface::Grass));
    addSurfaceRenderers(ground, look, "Ground");
    addSolidBoxes(ground, {span({kWest, -1.0f, kSouth}, {east, kGroundTop, kNorth})});
}

// Paints one street along the direction from `a` to `b`, so the same code serves both axes. `u`
// runs along the street and `r` points to the right of someone travelling that way.
void Plan::streetSurface(Surfaces& look, Vec3 a, Vec3 b) {
    // a and b are the junction centres; the asphalt runs between the crossings.
    Vec3 u = b - a;
    const float total = glm::length(u);
    // The two centres must differ, since a zero length would turn the direction into NaN.
    u /= total;
    const Vec3 r(u.z, 0, -u.x);
    const float yaw = std::atan2(u.x, u.z) * math::kRad2Deg;
    // Paint lies 1 cm above the asphalt, because two surfaces at the same height would flicker.
    const float top = CityBuilder::kRoadTop, mark = top + 0.01f;
    const float len = total - 2 * kRoadHalf;
    const Vec3 mid = (a + b) * 0.5f;
    CityMesh& road = look[Surface::Road];
    // The picture spans the street from kerb to kerb, lanes and all.
    road.addBox(Vec3(mid.x, top - 0.1f, mid.z), {2 * kRoadHalf, 0.2f, len}, kAsphalt, yaw,
                UvMap::repeat(Vec2(2 * kRoadHalf), Vec2(kRoadHalf, 0)));
    const UvMap paint = UvMap::repeat(5.0f);  // worn paint: the asphalt's grain shows through
    // Distances along `u` from `a`. Centre, edge and lane lines keep clear of the junction at both
    // ends by kJunctionHalfSize.
    const float lineStart = CityBuilder::kJunctionHalfSize, lineEnd = total - CityBuilder::kJunctionHalfSize;
    const float lineLen = lineEnd - lineStart;
    const Vec3 lineMid = a + u * (0.5f * (lineStart + lineEnd));
    for (float side : {-0.15f, 0.15f})  // double centre line
        road.addPatch(Vec3(lineMid.x, mark, lineMid.z) + r * side, {0.12f, lineLen}, kYellowLine, yaw, paint);
    for (float side : {-(kRoadHalf - 0.35f), kRoadHalf - 0.35f})  // edge lines
        road.addPatch(Vec3(lineMid.x, mark, lineMid.z) + r * side, {0.15f, lineLen}, kWhiteLine, yaw, paint);
    // Dashes are 3 m long with 6 m between them. The test on `s + 3` drops a dash that would run
    // past the line's end.
    for (float side : {-CityBuilder::kLaneWidth, CityBuilder::kLaneWidth})  // lane dashes
        for (float s = lineStart + 2; s + 3 < lineEnd; s += 9)
            road.addPatch(a + u * (s + 1.5f) + r * side + Vec3(0, mark - a.y, 0), {0.12f, 3.0f}, kWhiteLine, yaw, paint);
    for (int end = 0; end < 2; ++end) {
        // Zebra crossing at each end, then the stop line of the lanes arriving there.
        const float edge = end == 0 ? kRoadHalf : total - kRoadHalf;
        // Points from the junction into the street, which lets both ends share the offsets below:
        // 2 m in is `edge + 2` at the start and `edge - 2` at the far end.
        const float dir = end == 0 ? 1.0f : -1.0f;
        // Stripes 0.55 m wide every 1.1 m, so gap equals stripe. With a half width of 7 m they run
        // from -6.1 to 6.0, twelve in all. Subtracting `a.y` sets their height to `mark` whatever
        // height `a` has.
        for (float x = -kRoadHalf + 0.9f; x < kRoadHalf - 0.5f; x += 1.1f)
            road.addPatch(a + u * (edge + dir * 2.0f) + r * x + Vec3(0, mark - a.y, 0), {0.55f, 2.6f}, kWhiteLine, yaw,
                          paint);
        const float stop = end == 0 ? CityBuilder::kJunctionHalfSize : total - CityBuilder::kJunctionHalfSize;
        const float arrivingSide = end == 0 ? -1.0f : 1.0f;  // traffic keeps right
        // Covers only the half of the road that arrives here. At the `a` end cars travel against
        // `u`, so their right-hand side is the negative `r` side.
        road.addPatch(a + u * (stop - dir * 0.25f) + r * (arrivingSide * kRoadHalf * 0.5f) + Vec3(0, mark - a.y, 0),
                      {kRoadHalf - 0.2f, 0.4f}, kWhiteLine, yaw, paint);
    }
}

// Fills the square that the streets leave open, since their asphalt stops kRoadHalf short of the
// centre. Both use the same top height, so a wheel crosses the joint without a step.
void Plan::junctionSurface(Surfaces& look, Vec3 c) {
    look[Surface::Asphalt].addBox({c.x, CityBuilder::kRoadTop - 0.1f, c.z}, {2 * kRoadHalf, 0.2f, 2 * kRoadHalf},
                                  kCrossing, 0, uvOf(Surface::Asphalt));
}

void Plan::junctionFurniture(Scenery& scenery, Vec3 c, int ix, int iz) {
    // Traffic lights on two corners and a street sign, on the pavement corners only,
    // set back from the kerb so that nothing stands where a wheel rolls.
    const Color pole{0.18f, 0.20f, 0.22f}, housing{0.12f, 0.12f, 0.13f};
    const float y = CityBuilder::kPavementTop, k = kRoadHalf + 1.1f;
    // The corner north-east of this junction belongs to block (ix, iz) and the south-western one
    // to block (ix - 1, iz - 1). At the city's edge those blocks do not exist, so no signal is put
    // there.
    const bool hasNE = ix + 1 < nx() && iz + 1 < nz(), hasSW = ix > 0 && iz > 0;
    // `yaw` is the direction the lenses face. Housing and lenses are pushed out along it from the
    // post.
    auto signal = [&](Vec3 base, float yaw) {
        scenery.addBox(base + Vec3(0, 1.9f, 0), {0.14f, 3.8f, 0.14f}, pole);
        const Vec3 face = math::euler(0, yaw, 0) * Vec3(0, 0, 0.2f);
        scenery.addBox(base + face + Vec3(0, 3.3f, 0), {0.34f, 0.95f, 0.28f}, housing, yaw);
        const Color lamps[3] = {{0.9f, 0.12f, 0.08f}, {0.35f, 0.28f, 0.05f}, {0.06f, 0.30f, 0.10f}};
        // The lenses sit 0.35 m from the post and the housing's front at 0.34 m, so they stand out
        // by 3 cm. They go into the near mesh only, being too small to read from afar.
        for (int i = 0; i < 3; ++i)
            scenery.near.addBox(base + face * 1.75f + Vec3(0, 3.62f - 0.3f * float(i), 0), {0.18f, 0.18f, 0.04f}, lamps[i], yaw);
    };
    // Turned towards -Z, it faces traffic coming from the south. Its partner on the opposite
    // corner faces traffic from the north.
    if (hasNE) signal(c + Vec3(k, y, k), 180);
    if (hasSW) signal(c + Vec3(-k, y, -k), 0);
    if (hasNE && (ix + iz) % 2 == 0) {
        // A street-name sign on the north-west corner.
        const Vec3 base = c + Vec3(-k, y, k);
        scenery.addBox(base + Vec3(0, 1.4f, 0), {0.08f, 2.8f, 0.08f}, pole);
        scenery.addBox(base + Vec3(0, 2.75f, 0.5f), {0.05f, 0.28f, 1.1f}, {0.12f, 0.36f, 0.22f});
        scenery.addBox(base + Vec3(0.5f, 2.45f, 0), {1.1f, 0.28f, 0.05f}, {0.12f, 0.36f, 0.22f});
    }
}

// Stacks walls, shop floor, trims and roof gear over one footprint, with `height` measured from
// the pavement. The loop over floors rolls before it tests for a tower, so towers use up those
// rolls too; swapping the two conditions would shift everything built later.
void Plan::building(Vec3 lo, Vec3 hi, float height, Surfaces& look, Boxes& solids) {
    const float base = CityBuilder::kPavementTop;
    const Vec3 c((lo.x + hi.x) * 0.5f, base, (lo.z + hi.z) * 0.5f);
    const float w = hi.x - lo.x, d = hi.z - lo.z;
    const bool tower = height > 45;
    Color facade = kFacades[size_t(dice_.pick(int(kFacades.size())))];
    // About six towers in ten give up their rolled colour for teal glass or slate, at even odds.
    // The extra rolls are made for towers only.
    if (tower && dice_.unit() < 0.6f) facade = dice_.unit() < 0.5f ? kFacades[4] : kFacades[8];
    const Color shop = kShopfronts[size_t(dice_.pick(int(kShopfronts.size())))];
    // Storeys that fit the height whole, above a shop floor of 3 m.
    const float shopTop = base + 3.0f;
    const float nominal = tower ? 3.6f : 3.3f;
    // Stretches the nominal storey to fit a whole number above the shops. At 20 m the remaining 17
    // m make 17 / 3.3 = 5.2, so 5 storeys of 3.4 m.
    const float storey = (height - 3.0f) / std::max(1.0f, std::round((height - 3.0f) / nominal));
    // Bays from the building's own proportions: wider on low, older houses.
    const float bay = tower ? 1.9f : 2.6f + std::fmod(std::abs(lo.x * 0.37f + lo.z * 0.11f), 1.0f) * 0.9f;
    const Vec2 f0(lo.x, lo.z), f1(hi.x, hi.z);
    // These walls go down to the pavement, but their window rows count from shopTop, so a floor
    // line falls exactly on the top of the shops.
    addWalls(look[tower ? Surface::Glazing : Surface::Windows], f0, f1, base, base + height, facade, bay, storey, shopTop);
    // Stands 8 cm in front of the walls behind it, which would otherwise fight with it for the
    // same pixels. The strip is 2.6 m high and so is its storey, so the picture fits once in
    // height.
    addWalls(look[Surface::Shopfront], f0 - Vec2(0.08f), f1 + Vec2(0.08f), base + 0.4f, shopTop, shade(shop, 1.9f), 6.5f,
             2.6f, base + 0.4f);
    look[Surface::Concrete].addBox(c + Vec3(0, 0.2f, 0), {w + 0.2f, 0.4f, d + 0.2f}, shade(facade, 0.6f), 0,
                                   uvOf(Surface::Concrete));  // plinth
    // Spans 2.975 to 3.225 m above the pavement and so hides the seam at 3 m where the shopfront
    // ends. It reaches 15 cm out, past the shopfront's 8 cm.
    look[Surface::Concrete].addBox(c + Vec3(0, 3.1f, 0), {w + 0.3f, 0.25f, d + 0.3f}, shade(facade, 0.85f), 0,
                                   uvOf(Surface::Concrete));  // canopy over the shops
    // The per-floor draw keeps the layout's dice where they were; a few floors get a cornice.
    for (float y = 4.6f; y + nominal * 0.5f < height - 1.2f; y += nominal)
        if (dice_.unit() < 0.08f && !tower)
            look[Surface::Concrete].addBox(c + Vec3(0, y - 1.45f, 0), {w + 0.16f, 0.18f, d + 0.16f}, shade(facade, 1.1f),
                                           0, uvOf(Surface::Concrete));
    look[Surface::Concrete].addBox(c + Vec3(0, height + 0.35f, 0), {w + 0.3f, 0.7f, d + 0.3f}, shade(facade, 0.72f), 0,
                                   uvOf(Surface::Concrete));  // parapet
    look[Surface::Concrete].addBox(c + Vec3(0, height + 0.05f, 0), {w - 0.6f, 0.2f, d - 0.6f}, {0.34f, 0.34f, 0.36f}, 0,
                                   uvOf(Surface::Concrete));  // roof
    for (int i = 0, n = 1 + dice_.pick(3); i < n; ++i) {  // plant rooms and tanks
        // At least 1.5 m high from the top of the walls, so they rise above the 0.7 m parapet.
        // Their centres stay within 30% of the middle, which keeps them inside the roof edge.
        const Vec3 size(dice_.range(2, 5), dice_.range(1.5f, 3.5f), dice_.range(2, 5));
        const Vec3 at(dice_.range(-w * 0.3f, w * 0.3f), height + size.y * 0.5f, dice_.range(-d * 0.3f, d * 0.3f));
        look[Surface::Concrete].addBox(c + at, size, {0.6f, 0.61f, 0.63f}, 0, uvOf(Surface::Concrete));
    }
    // Only the main body can be hit. Trims, parapet and roof gear are drawn without a collider.
    solids.push_back(span({lo.x, base, lo.z}, {hi.x, base + height, hi.z}));
}

// Adds one tree to both meshes and its trunk to the boxes. It takes exactly one roll, for the leaf
// shade, after any roll the caller made for `scale`.
void Plan::tree(Scenery& scenery, Boxes& boxes, Vec3 base, float scale) {
    // Built on the first call and shared by later trees. The cylinder is 2 units tall and centred,
    // which is why it is scaled by half of `h` and lifted by the same amount.
    static const MeshPtr trunk = Mesh::cylinder(0.5f, 2, 6);
    static const MeshPtr crown = Mesh::sphere(0.5f, 8, 5);
    static const MeshPtr farCrown = Mesh::sphere(0.5f, 6, 4);
    const float h = 2.6f * scale;
    scenery.near.add(*trunk, glm::scale(glm::translate(Mat4(1.0f), base + Vec3(0, h * 0.5f, 0)), {0.36f, h * 0.5f, 0.36f}),
                     {0.36f, 0.25f, 0.16f});
    scenery.far.addBox(base + Vec3(0, h * 0.5f, 0), {0.32f, h, 0.32f}, {0.36f, 0.25f, 0.16f});
    const float leaf = dice_.range(0.85f, 1.15f);
    const Color green{0.20f * leaf, 0.45f * leaf, 0.18f * leaf};
    const float r = 3.6f * scale;
    // A main crown and two smaller clumps, lighter on top, so it reads as foliage.
    const float turn = (base.x * 0.73f + base.z * 1.31f);
    scenery.near.add(*crown, glm::scale(glm::translate(Mat4(1.0f), base + Vec3(0, h + r * 0.35f, 0)), {r, r * 0.85f, r}), green);
    for (int i = 0; i < 2; ++i) {
        const float a = turn + float(i) * 2.4f;
        const Vec3 off(std::sin(a) * r * 0.32f, h + r * (0.55f + 0.2f * float(i)), std::cos(a) * r * 0.32f);
        scenery.near.add(*crown, glm::scale(glm::translate(Mat4(1.0f), base + off), Vec3(r * 0.62f)), shade(green, 1.18f + 0.1f * float(i)));
    }
    // From afar one crown as tall as the three.
    scenery.far.add(*farCrown, glm::scale(glm::translate(Mat4(1.0f), base + Vec3(0, h + r * 0.49f, 0)), {r, r * 1.14f, r}),
                    shade(green, 1.1f));
    // Only the trunk collides, as a post 0.4 m square; the crown can be ridden through.
    boxes.push_back(span(base + Vec3(-0.2f, 0, -0.2f), base + Vec3(0.2f, h, 0.2f)));
}

void Plan::lamp(Scenery& scenery, Boxes& boxes, Vec3 base, float yaw) {
    const Color metal{0.22f, 0.24f, 0.26f};
    scenery.near.addBox(base + Vec3(0, 0.3f, 0), {0.3f, 0.6f, 0.3f}, metal);  // foot
    scenery.addBox(base + Vec3(0, 3.2f, 0), {0.16f, 6.4f, 0.16f}, metal);
    // Middle of the arm, 0.9 m out along `yaw`. The beam is 1.8 m long, so its tip lies at twice
    // this offset, where the lamp head is placed.
    const Vec3 arm = math::euler(0, yaw, 0) * Vec3(0, 0, 0.9f);
    scenery.addBox(base + arm + Vec3(0, 6.3f, 0), {0.12f, 0.12f, 1.8f}, metal, yaw);
    scenery.addBox(base + arm * 2.0f + Vec3(0, 6.2f, 0), {0.4f, 0.14f, 0.7f}, metal, yaw);
    scenery.addBox(base + arm * 2.0f + Vec3(0, 6.1f, 0), {0.32f, 0.08f, 0.6f}, {1.0f, 0.95f, 0.78f}, yaw);
    // Covers the post and not the wider foot or the arm overhead.
    boxes.push_back(span(base + Vec3(-0.1f, 0, -0.1f), base + Vec3(0.1f, 6.4f, 0.1f)));
}

// The seat looks along `yaw`, with the back rest 0.22 m behind it. Callers facing a bench towards
// a centre therefore pass the outward angle plus 180.
void Plan::bench(Scenery& scenery, Boxes& boxes, Vec3 base, float yaw) {
    const Quat q = math::euler(0, yaw, 0);
    for (int i = 0; i < 3; ++i)  // seat slats
        scenery.near.addBox(base + q * Vec3(0, 0.45f, -0.15f + 0.15f * float(i)), {1.8f, 0.06f, 0.12f},
                            shade(kPlanks, 1.0f + 0.08f * float(i)), yaw);
    const Vec3 back = q * Vec3(0, 0, -0.22f);
    scenery.near.addBox(base + back + Vec3(0, 0.72f, 0), {1.8f, 0.14f, 0.05f}, kPlanks, yaw);
    scenery.near.addBox(base + back + Vec3(0, 0.92f, 0), {1.8f, 0.14f, 0.05f}, shade(kPlanks, 1.1f), yaw);
    for (float side : {-0.75f, 0.75f})  // cast legs
        scenery.near.addBox(base + q * Vec3(side, 0.4f, -0.05f), {0.07f, 0.8f, 0.5f}, {0.16f, 0.17f, 0.18f}, yaw);
    // From afar a seat and a back.
    scenery.far.addBox(base + q * Vec3(0, 0.24f, -0.02f), {1.8f, 0.48f, 0.44f}, shade(kPlanks, 0.8f), yaw);
    scenery.far.addBox(base + back + Vec3(0, 0.62f, 0), {1.8f, 0.6f, 0.05f}, kPlanks, yaw);
    // Collider boxes cannot turn, so a square of 1.6 m serves for every yaw, at the price of being
    // deeper than the seat.
    boxes.push_back(span(base + Vec3(-0.8f, 0, -0.8f), base + Vec3(0.8f, 1.0f, 0.8f)));
}

// Near mesh only and without a collider, so a bin disappears beyond the far distance and can be
// ridden through.
void Plan::bin(Scenery& scenery, Vec3 base) {
    static const MeshPtr can = Mesh::cylinder(0.5f, 2, 8);
    scenery.near.add(*can, glm::scale(glm::translate(Mat4(1.0f), base + Vec3(0, 0.45f, 0)), {0.5f, 0.45f, 0.5f}),
                     {0.16f, 0.34f, 0.24f});
    scenery.near.add(*can, glm::scale(glm::translate(Mat4(1.0f), base + Vec3(0, 0.93f, 0)), {0.56f, 0.03f, 0.56f}),
                     {0.12f, 0.12f, 0.13f});
}

// Turns gathered furniture into one object with one renderer and one collider. `far` says whether
// the simplified mesh takes over with distance.
void Plan::addScenery(SceneObject& parent, const Scenery& scenery, const Boxes& boxes, bool far) {
    // Optional scenery is switched with its collider; furniture with no post of its own
    // (the edge tiles' signals) stays away rather than standing alone.
    if (scenery.near.empty() || boxes.empty()) return;
    SceneObject& o = child("Scenery", parent);
    auto& r = o.addComponent<MeshRenderer>(scenery.near.build("Scenery"), vertexColoured());
    if (far) {
        r.farMesh = scenery.far.build("SceneryFar");
        r.farDistance = kSceneryFarDistance;
    }
    // Trunks and posts as one collider per tile, switched with the renderer.
    addSolidBoxes(o, boxes);
    // Comes after the renderer and the collider have been attached to the object; keep that order.
    o.addComponent<IsHighEnd>().wireOwnParts();
    // build() goes through this list to switch scenery off when detail is not wanted.
    parts_.smallObjects.push_back(&o);
}

// Lays the pavement, kerbs and street furniture common to all blocks, then branches into park,
// stunt lot, plaza or buildings. Drawn shapes go to the district's `look` and collision to the
// tile's own lists.
void Plan::block(int ix, int iz, Surfaces& look, Scenery& scenery, Boxes& solids, Boxes& sceneryBoxes,
                 SceneObject& tile) {
    const Vec2 lo = blockLo(ix, iz), hi = blockHi(ix, iz);
    const float top = CityBuilder::kPavementTop;
    look[Surface::Paving].addBox({(lo.x + hi.x) * 0.5f, top * 0.5f, (lo.y + hi.y) * 0.5f}, {hi.x - lo.x, top, hi.y - lo.y},
                                 kPavementGrey, 0, uvOf(Surface::Paving));
    for (int side = 0; side < 4; ++side) {  // kerb stones
        const bool alongX = side < 2;
        const float at = side == 0 ? lo.y + 0.15f : side == 1 ? hi.y - 0.15f : side == 2 ? lo.x + 0.15f : hi.x - 0.15f;
        // Flat layers on the pavement are a few millimetres apart: courtyard at 4, kerb stones at
        // 5, tree pits at 6 and courtyard grass at 8. Equal heights would flicker where they
        // overlap.
        const Vec3 c = alongX ? Vec3((lo.x + hi.x) * 0.5f, top + 0.005f, at) : Vec3(at, top + 0.005f, (lo.y + hi.y) * 0.5f);
        look[Surface::Concrete].addPatch(c, alongX ? Vec2(hi.x - lo.x, 0.3f) : Vec2(0.3f, hi.y - lo.y), kKerb, 0,
                                         UvMap::repeat(Vec2(1.2f, 0.6f)));
    }
    // The kerb's face down to the road, a shade darker than its top.
    addWalls(look[Surface::Concrete], lo, hi, CityBuilder::kRoadTop - 0.02f, top, shade(kKerb, 0.82f), 1.0f, 1.0f, 0);
    // The full slab from 0 up, under the whole block. Parks and the stunt lot add their own higher
    // collider on top of it.
    solids.push_back(span({lo.x, 0, lo.y}, {hi.x, top, hi.y}));

    // Street trees and lamps along the pavement, clear of the crossings.
    const Vec3 y0(0, top, 0);
    // On a 116 m block x starts at 10 and goes up by 22 to 98, giving five pairs. The northern row
    // is shifted by 6 m so the trees do not stand opposite each other.
    for (float x = lo.x + 10; x < hi.x - 8; x += 22) {
        tree(scenery, sceneryBoxes, Vec3(x, 0, lo.y + 2.0f) + y0, dice_.range(0.8f, 1.1f));
        tree(scenery, sceneryBoxes, Vec3(x + 6, 0, hi.y - 2.0f) + y0, dice_.range(0.8f, 1.1f));
        // Tree pits of darker earth, and a bin between every other pair.
        look[Surface::Dirt].addPatch(Vec3(x, top + 0.006f, lo.y + 2.0f), {1.4f, 1.4f}, shade(kDirt, 0.7f), 0, uvOf(Surface::Dirt));
        look[Surface::Dirt].addPatch(Vec3(x + 6, top + 0.006f, hi.y - 2.0f), {1.4f, 1.4f}, shade(kDirt, 0.7f), 0,
                                     uvOf(Surface::Dirt));
        if (int(x) % 2 == 0) bin(scenery, Vec3(x + 11, top, lo.y + 3.3f));
    }
    // On a 122.5 m block this gives z offsets of 16, 50 and 84, with the east side 10 m further
    // on. The yaws turn the arms outwards over the road.
    for (float z = lo.y + 16; z < hi.y - 10; z += 34) {
        lamp(scenery, sceneryBoxes, Vec3(lo.x + 0.8f, 0, z) + y0, -90);
        lamp(scenery, sceneryBoxes, Vec3(hi.x - 0.8f, 0, z + 10) + y0, 90);
    }

    // Parks and the stunt lot receive the tile because they create objects with their own tag,
    // which the tile's single collider could not carry.
    if (isPark(ix, iz)) return buildPark(ix, iz, tile, scenery, sceneryBoxes);
    if (isStuntLot(ix, iz)) return buildStuntLot(ix, iz, tile);

    const Vec2 in0 = lo + Vec2(kPavement), in1 = hi - Vec2(kPavement);
    look[Surface::Paving].addPatch({(in0.x + in1.x) * 0.5f, top + 0.004f, (in0.y + in1.y) * 0.5f}, in1 - in0, kCourtyard,
                                   0, UvMap::repeat(1.2f));
    if (isPlaza(ix, iz)) {
        // An open square with a fountain: room to ride.
        const Vec3 c((in0.x + in1.x) * 0.5f, top, (in0.y + in1.y) * 0.5f);
        look[Surface::Concrete].add(*Mesh::cylinder(7, 0.9f, 20), glm::translate(Mat4(1.0f), c + Vec3(0, 0.45f, 0)), kStone,
                                    uvOf(Surface::Concrete));
        // The water's top is at 0.91 m, 1 cm above the basin's solid top at 0.9 m, so it shows.
        look[Surface::Plain].add(*Mesh::cylinder(6.3f, 0.1f, 20), glm::translate(Mat4(1.0f), c + Vec3(0, 0.86f, 0)),
                                 {0.25f, 0.5f, 0.65f});
        look[Surface::Concrete].add(*Mesh::cylinder(0.8f, 3.0f, 10), glm::translate(Mat4(1.0f), c + Vec3(0, 1.5f, 0)), kStone,
                                    uvOf(Surface::Concrete));
        // A square standing in for the round basin: its corners are 5 x 1.414 = 7.07 m from the
        // middle, right at the 7 m rim, so the round sides bulge out past it.
        solids.push_back(span(c + Vec3(-5, 0, -5), c + Vec3(5, 0.9f, 5)));
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * 45.0f;
            bench(scenery, sceneryBoxes, c + math::euler(0, a, 0) * Vec3(0, 0, 12), a + 180);
        }
        return;
    }

    // Lots: two or three columns and rows, each with a building set back from its edges.
    const int cols = 2 + dice_.pick(2), rows = 2 + dice_.pick(2);
    const Vec2 downtown(150, -180);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const Vec2 l0 = in0 + (in1 - in0) * Vec2(float(c) / cols, float(r) / rows);
            const Vec2 l1 = in0 + (in1 - in0) * Vec2(float(c + 1) / cols, float(r + 1) / rows);
            // About one lot in ten stays open. `continue` skips the setback and height rolls, so
            // the number of draws depends on this outcome.
            if (dice_.unit() < 0.1f) {  // a courtyard with a tree or two
                const Vec3 at((l0.x + l1.x) * 0.5f, top, (l0.y + l1.y) * 0.5f);
                tree(scenery, sceneryBoxes, at, 1.2f);
                look[Surface::Grass].addPatch(at + Vec3(0, 0.008f, 0), (l1 - l0) * 0.7f, kLawn, 0, uvOf(Surface::Grass));
                continue;
            }
            // Rolled separately for each side, so buildings sit off centre in their lots.
            const Vec2 b0 = l0 + Vec2(dice_.range(1.5f, 5), dice_.range(1.5f, 5));
            const Vec2 b1 = l1 - Vec2(dice_.range(1.5f, 5), dice_.range(1.5f, 5));
            // A bell curve around downtown with a spread of 260 m: 1 at the centre, 0.61 at 260 m
            // and 0.14 at 520 m.
            const float near = std::exp(-glm::dot((l0 + l1) * 0.5f - downtown, (l0 + l1) * 0.5f - downtown) / (2 * 260.0f * 260.0f));
            // Up to 22 m anywhere, plus up to 75 m times `near`. The limit is about 97 m downtown
            // and 22 + 45 = 67 m at 260 m from it, so towers above 45 m gather there.
            const float height = dice_.range(9, 22) + dice_.unit() * 75 * near;
            building({b0.x, 0, b0.y}, {b1.x, 0, b1.y}, height, look, solids);
        }
}

// Raises a lawn over the inner block and lays paths and trees on it. Lawn and paths are separate
// objects so their colliders carry different tags; trees and benches join the tile's scenery.
void Plan::buildPark(int ix, int iz, SceneObject& tile, Scenery& scenery, Boxes& boxes) {
    const Vec2 in0 = blockLo(ix, iz) + Vec2(kPavement), in1 = blockHi(ix, iz) - Vec2(kPavement);
    const Vec2 mid = (in0 + in1) * 0.5f;
    SceneObject& lawn = child("Park", tile, "grass");
    Surfaces look;
    look[Surface::Grass].addBox({mid.x, kParkTop * 0.5f, mid.y}, {in1.x - in0.x, kParkTop, in1.y - in0.y}, kLawn, 0,
                                uvOf(Surface::Grass));
    addSurfaceRenderers(lawn, look, "Park");
    addSolidBoxes(lawn, {span({in0.x, 0, in0.y}, {in1.x, kParkTop, in1.y})});

    // Dusty paths across the lawn and a ring round the middle.
    SceneObject& paths = child("ParkPaths", tile, "dirt");
    Surfaces pathLook;
    Boxes pathBoxes;
    // `a` must be the lower corner in both axes and `b` the upper, or the box gets a negative
    // size. The drawn slab starts 1 cm below the lawn's top, so no gap shows at its edge.
    auto path = [&](Vec2 a, Vec2 b) {
        pathLook[Surface::Dirt].addBox({(a.x + b.x) * 0.5f, (kPathTop + kParkTop) * 0.5f, (a.y + b.y) * 0.5f},
                                       {b.x - a.x, kPathTop - kParkTop + 0.02f, b.y - a.y}, kDirt, 0, uvOf(Surface::Dirt));
        pathBoxes.push_back(span({a.x, 0, a.y}, {b.x, kPathTop, b.y}));
    };
    path({in0.x, mid.y - 2.5f}, {in1.x, mid.y + 2.5f});
    path({mid.x - 2.5f, in0.y}, {mid.x + 2.5f, in1.y});
    path({mid.x - 22, mid.y - 22}, {mid.x + 22, mid.y - 18});
    path({mid.x - 22, mid.y + 18}, {mid.x + 22, mid.y + 22});
    path({mid.x - 22, mid.y - 22}, {mid.x - 18, mid.y + 22});
    path({mid.x + 18, mid.y - 22}, {mid.x + 22, mid.y + 22});
    addSurfaceRenderers(paths, pathLook, "ParkPaths");
    addSolidBoxes(paths, pathBoxes);

    // Makes 34 attempts, not 34 trees: a spot on or near a path is dropped without a second try.
    // An accepted spot uses two more rolls, for size and leaf shade.
    for (int i = 0; i < 34; ++i) {
        const Vec2 p(dice_.range(in0.x + 4, in1.x - 4), dice_.range(in0.y + 4, in1.y - 4));
        const Vec2 q = p - mid;
        if (std::abs(q.x) < 6 || std::abs(q.y) < 6 || (std::abs(q.x) < 26 && std::abs(q.y) < 26)) continue;  // off the paths
        tree(scenery, boxes, Vec3(p.x, kParkTop, p.y), dice_.range(0.9f, 1.5f));
    }
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * 90.0f + 45.0f;
        // On the diagonals, 15 m out or 10.6 m along each axis, which lies between the crossing
        // paths and the ring. The added 180 turns them to face the middle.
        bench(scenery, boxes, Vec3(mid.x, kPathTop, mid.y) + math::euler(0, a, 0) * Vec3(0, 0, 15), a + 180);
    }
}

// Places one prop under the shared stunt parent and records it in parts_. `position` is where the
// base rests: a centred box 1.6 m high has its lowest point at -0.8 and is lifted by 0.8.
void Plan::stuntProp(const char* name, const MeshPtr& mesh, Color colour, Vec3 position, float yaw) {
    SceneObject& o = child(name, *stunts_, "street");
    // Props stand on `position`: the procedural shapes are centred on their origin.
    o.transform().setPositionAndRotation(position - Vec3(0, mesh->bounds().min.y, 0), math::euler(0, yaw, 0));
    Material m = Material::colored(colour);
    if (drawsPictures()) {
        m.texture = WorldTextures::get(Tex::Planks);
        m.textureScale = {2, 2};
    }
    o.addComponent<MeshRenderer>(mesh, m);
    // Uses the very mesh that is drawn, so wheels follow the visible slope.
    addMeshCollider(o, *mesh);
    parts_.stunts.push_back(&o);
}

// Covers the inner block with raised dirt and sets out the props by fixed offsets. No dice are
// used, so the jumps are the same for any seed.
void Plan::buildStuntLot(int ix, int iz, SceneObject& tile) {
    const Vec2 in0 = blockLo(ix, iz) + Vec2(kPavement), in1 = blockHi(ix, iz) - Vec2(kPavement);
    const Vec2 mid = (in0 + in1) * 0.5f;
    SceneObject& lot = child("StuntLot", tile, "dirt");
    Surfaces look;
    look[Surface::Dirt].addBox({mid.x, kParkTop * 0.5f, mid.y}, {in1.x - in0.x, kParkTop, in1.y - in0.y}, kDirt, 0,
                               uvOf(Surface::Dirt));
    addSurfaceRenderers(lot, look, "StuntLot");
    addSolidBoxes(lot, {span({in0.x, 0, in0.y}, {in1.x, kParkTop, in1.y})});

    const float y = kParkTop;
    const Color ramp{0.85f, 0.45f, 0.12f}, steel{0.55f, 0.58f, 0.62f}, wood{0.62f, 0.46f, 0.28f};
    // A wedge climbs towards its -Z end; yaw 180 makes it climb towards +Z.
    for (int i = 0; i < 3; ++i)
        stuntProp("Kicker", Mesh::wedge({4, 1.2f, 5}), ramp, {in0.x + 14 + float(i) * 9, y, in0.y + 20}, 180);
    // The ramp ends 16.5 m south of the middle and the landing's high edge is 1 m south of it.
    // That leaves a gap of 15.5 m between two lips of equal height.
    stuntProp("JumpRamp", Mesh::wedge({6, 2.8f, 11}), steel, {mid.x, y, mid.y - 22}, 180);
    stuntProp("LandingRamp", Mesh::wedge({6, 2.8f, 14}), steel, {mid.x, y, mid.y + 6}, 0);
    // Up, table and down meet without gaps: they cover -19.5 to -12.5, -12.5 to -2.5 and -2.5 to
    // 4.5 m from the middle. Changing one length means moving its neighbours.
    stuntProp("TableUp", Mesh::wedge({5, 1.6f, 7}), wood, {in1.x - 14, y, mid.y - 16}, 180);
    stuntProp("Table", Mesh::box({5, 1.6f, 10}), wood, {in1.x - 14, y, mid.y - 7.5f}, 0);
    stuntProp("TableDown", Mesh::wedge({5, 1.6f, 7}), wood, {in1.x - 14, y, mid.y + 1}, 0);
    stuntProp("QuarterPipe", Mesh::wedge({10, 3.2f, 4.5f}), ramp, {mid.x, y, in1.y - 6}, 0);
    const std::array<Color, 3> containers = {{{0.70f, 0.18f, 0.14f}, {0.15f, 0.35f, 0.62f}, {0.22f, 0.52f, 0.30f}}};
    // Yaw 90 lays the 6.1 m side along X, with one container every 8 m at -4, 4 and 12 m from the
    // middle.
    for (int i = 0; i < 3; ++i)
        stuntProp("Container", Mesh::box({2.5f, 2.6f, 6.1f}), containers[size_t(i)],
                  {in0.x + 12, y, mid.y + float(i) * 8 - 4}, 90);
    // Climbs towards -X onto the middle container and has the same height of 2.6 m. Its high edge
    // is at 15.3 m and the container's side at 15.05 m, a gap of 25 cm.
    stuntProp("ContainerRamp", Mesh::wedge({4, 2.6f, 9}), steel, {in0.x + 12 + 7.8f, y, mid.y + 4}, 90);
}

// A tile owns the junction at its south-west corner, the streets leaving it east and north, and
// the block between them. Each street is thus built once, by the junction where it starts.
void Plan::buildTiles() {
    SceneObject& tiles = child("Tiles", root_);
    // Pictures are merged over districts of two by two tiles; colliders stay per tile.
    const int districtsX = (nx() + 1) / 2, districtsZ = (nz() + 1) / 2;
    // Eight streets give four districts each way, rounded up so that an odd count still has room.
    // Tile (5, 3) goes to district 1 x 4 + 2 = 6.
    std::vector<Surfaces> districts(size_t(districtsX * districtsZ));
    for (int iz = 0; iz < nz(); ++iz)
        for (int ix = 0; ix < nx(); ++ix) {
            SceneObject& tile = child("CityTile", tiles, "street");
            Surfaces& look = districts[size_t((iz / 2) * districtsX + ix / 2)];
            Scenery scenery;
            Boxes solids, sceneryBoxes;
            const float y = CityBuilder::kRoadTop;
            const Vec3 j(xs()[size_t(ix)], y, zs()[size_t(iz)]);
            junctionSurface(look, j);
            junctionFurniture(scenery, j, ix, iz);
            // Junction and street slabs share edges without overlapping. They reach down to -0.5,
            // so the road has some thickness below its surface.
            solids.push_back(span({j.x - kRoadHalf, -0.5f, j.z - kRoadHalf}, {j.x + kRoadHalf, y, j.z + kRoadHalf}));
            if (ix + 1 < nx()) {
                const float x1 = xs()[size_t(ix) + 1];
                streetSurface(look, j, Vec3(x1, y, j.z));
                solids.push_back(span({j.x + kRoadHalf, -0.5f, j.z - kRoadHalf}, {x1 - kRoadHalf, y, j.z + kRoadHalf}));
            }
            if (iz + 1 < nz()) {
                const float z1 = zs()[size_t(iz) + 1];
                streetSurface(look, j, Vec3(j.x, y, z1));
                solids.push_back(span({j.x - kRoadHalf, -0.5f, j.z + kRoadHalf}, {j.x + kRoadHalf, y, z1 - kRoadHalf}));
            }
            // The last row and column have no street beyond them and so no block; with eight by
            // eight tiles that leaves 49 blocks.
            if (ix + 1 < nx() && iz + 1 < nz()) block(ix, iz, look, scenery, solids, sceneryBoxes, tile);
            addSolidBoxes(tile, solids);
            addScenery(tile, scenery, sceneryBoxes, true);
        }
    // Has to wait until the loops are done, because a district's meshes receive shapes from two
    // rows of tiles.
    for (size_t i = 0; i < districts.size(); ++i) addSurfaceRenderers(child("District", tiles), districts[i], "District");
}

// Builds the promenade, the pier and the water east of the last street. It takes rolls for its
// trees, so it has to keep its place between the tiles and the boundary.
void Plan::buildWaterfront() {
    SceneObject& front = child("Waterfront", root_);
    const float x0 = xs().back() + kRoadHalf, x1 = CityBuilder::kQuayX, top = CityBuilder::kPavementTop;
    SceneObject& quay = child("Promenade", front, "street");
    Surfaces look;
    Scenery scenery;
    Boxes sceneryBoxes;
    look[Surface::Paving].addBox({(x0 + x1) * 0.5f, top * 0.5f, (kSouth + kNorth) * 0.5f}, {x1 - x0, top, kNorth - kSouth},
                                 kPavementGrey, 0, uvOf(Surface::Paving));
    // Reaches from 3 m below zero up to the promenade's top, so the shore shows a wall down past
    // the water line.
    look[Surface::Concrete].addBox({x1 - 1, (top - 3) * 0.5f, (kSouth + kNorth) * 0.5f}, {2, 3 + top, kNorth - kSouth}, kStone,
                                   0, uvOf(Surface::Concrete));  // quay wall
    // A timber pier out over the water.
    const float pz0 = -30, pz1 = -18, pierEnd = x1 + 80;
    look[Surface::Planks].addBox({(x1 + pierEnd) * 0.5f, top - 0.2f, (pz0 + pz1) * 0.5f}, {pierEnd - x1, 0.4f, pz1 - pz0},
                                 kPlanks, 0, UvMap::repeat(Vec2(2.0f)));
    for (float x = x1 + 6; x < pierEnd; x += 8)
        for (float z : {pz0 + 0.5f, pz1 - 0.5f})
            look[Surface::Planks].addBox({x, -1.5f, z}, {0.5f, 4, 0.5f}, shade(kPlanks, 0.7f), 0, UvMap::repeat(2.0f));
    addSurfaceRenderers(quay, look, "Promenade");
    // The quay wall collides as a sheet 1 cm thick along the water's edge. The pier deck has its
    // own slab, while its piles are only drawn.
    addSolidBoxes(quay, {span({x0, 0, kSouth}, {x1, top, kNorth}), span({x1, -3, kSouth}, {x1 + 0.01f, top, kNorth}),
                           span({x1, top - 0.4f, pz0}, {pierEnd, top, pz1})});
    for (float z = kSouth + 20; z < kNorth - 20; z += 30) {
        lamp(scenery, sceneryBoxes, {x1 - 3, top, z}, 90);
        if (std::abs(z + 24) > 20) bench(scenery, sceneryBoxes, {x1 - 6, top, z + 15}, -90);
        tree(scenery, sceneryBoxes, {x0 + 5, top, z + 8}, 1.0f);
    }
    // The promenade runs the whole shore: its middle is far from the rider anywhere on it.
    addScenery(front, scenery, sceneryBoxes, false);

    // Long jumps along the promenade.
    stuntProp("PromenadeRamp", Mesh::wedge({5, 1.8f, 9}), {0.85f, 0.45f, 0.12f}, {(x0 + x1) * 0.5f, top, 140}, 180);
    stuntProp("PromenadeRamp", Mesh::wedge({5, 1.8f, 9}), {0.85f, 0.45f, 0.12f}, {(x0 + x1) * 0.5f, top, -260}, 0);

    // The water: a trigger volume the bike falls into, a surface, and a bed.
    SceneObject& water = child("Water", front, "Water");
    water.layer = Layers::kWater;
    const float wz0 = kSouth, wz1 = kNorth;
    // The volume is 7.5 m high around -4.25, so it spans -8 to -0.5. It starts 0.2 m above the
    // drawn surface and ends on the bed.
    auto& volume = water.addComponent<BoxCollider>(Vec3(kFarShore - x1, kWaterTop + 8.2f, wz1 - wz0));
    volume.setCenter({(x1 + kFarShore) * 0.5f, (kWaterTop + 0.2f - 8) * 0.5f, (wz0 + wz1) * 0.5f});
    volume.setTrigger(true);
    water.addComponent<CollisionInfo>().currentColliderInfo = CurrentColliderInfo::Water;
    Material sea = Material::colored({0.10f, 0.33f, 0.45f});
    sea.emission = {0.02f, 0.05f, 0.07f};
    if (drawsPictures()) {
        // Ripples: the cloud picture stretched along the shore reads as wind on the water.
        sea.texture = WorldTextures::get(Tex::Asphalt);
        sea.textureScale = {40, 60};
    }
    SceneObject& surface = child("WaterSurface", water);
    surface.transform().setPosition({(x1 + kFarShore) * 0.5f, kWaterTop, (wz0 + wz1) * 0.5f});
    surface.addComponent<MeshRenderer>(Mesh::plane(kFarShore - x1, wz1 - wz0, 8), sea);
    SceneObject& bed = child("SeaBed", front, "dirt");
    // The water is a trigger and stops nothing, so this slab is what a sinking body comes to rest
    // on.
    addSolidBoxes(bed, {span({x1, -10, wz0}, {kFarShore, -8, wz1})});
    parts_.water = &water;
}

// Four thick walls do the stopping, and hills are drawn over them for looks only. The eastern wall
// goes down to -10, level with the underside of the sea bed.
void Plan::buildBoundary() {
    // Hills round the land and a far shore over the water keep the ride inside.
    SceneObject& edge = child("Boundary", root_);
    const Color hill{0.34f, 0.44f, 0.27f}, rock{0.45f, 0.42f, 0.36f};
    Boxes walls = {
        span({kWest - 40, -1, kSouth - 40}, {kWest, 40, kNorth + 40}),
        span({kWest, -1, kSouth - 40}, {kFarShore + 40, 40, kSouth}),
        span({kWest, -1, kNorth}, {kFarShore + 40, 40, kNorth + 40}),
        span({kFarShore, -10, kSouth}, {kFarShore + 40, 40, kNorth}),
    };
    addSolidBoxes(edge, walls);
    // Mounds in pieces of a few, so the frustum drops the ones behind and beside the
    // camera; they stand far outside the sun's shadow map, so they cast nothing.
    constexpr int kMoundsPerPiece = 10;
    static const MeshPtr crest = Mesh::sphere(0.5f, 12, 6);
    int piece = 0;
    Surfaces look;
    // Turns the mounds gathered so far into one object and starts afresh with empty meshes.
    auto flush = [&] {
        addSurfaceRenderers(child("Hills", edge), look, "Hills", false);
        look = Surfaces{};
        piece = 0;
    };
    for (const auto& [centre, size] : walls) {
        const bool alongX = size.x > size.z;
        const float length = alongX ? size.x : size.z;
        // A mound every 45 m, each 60 m long, so neighbours overlap by 15 m and leave no gap in
        // the skyline. Rocks take one roll fewer than hills, as they have no shade to choose.
        for (float s = 0; s < length; s += 45) {
            const float h = dice_.range(14, 40);
            Vec3 c = centre;
            (alongX ? c.x : c.z) = (alongX ? centre.x - size.x * 0.5f : centre.z - size.z * 0.5f) + s + 22.5f;
            // Puts the foot of the mound at -1, below the ground, and its top at h - 1.
            c.y = h * 0.5f - 1;
            const Vec3 sz = alongX ? Vec3(60, h, size.z + dice_.range(0, 30)) : Vec3(size.x + dice_.range(0, 30), h, 60);
            const bool isRock = dice_.unit() < 0.3f;
            const Color colour = isRock ? rock : shade(hill, dice_.range(0.85f, 1.1f));
            const float turn = dice_.range(-8, 8);
            if (isRock) {
                look[Surface::Concrete].addBox(c, sz, colour, turn, UvMap::repeat(12.0f));
            } else {
                // A grassy mound: a broad base and a rounded crest.
                look[Surface::Grass].addBox(c - Vec3(0, h * 0.2f, 0), sz * Vec3(1, 0.6f, 1), colour, turn, UvMap::repeat(20.0f));
                look[Surface::Grass].add(*crest,
                                         glm::scale(glm::translate(Mat4(1.0f), c + Vec3(0, h * 0.1f, 0)), sz * Vec3(1.1f, 0.8f, 1.1f)),
                                         shade(colour, 1.05f), UvMap::repeat(20.0f));
            }
            if (++piece == kMoundsPerPiece) flush();
        }
        // Closes the piece at the end of a wall so it never spans two walls. The test avoids an
        // empty object when the count was a multiple of ten.
        if (piece > 0) flush();
    }
}

void Plan::buildSpawnPoints() {
    // Mid-street on the kerb lane of northbound streets, so a bike facing +Z rides with the traffic.
    SceneObject& group = child("BikeSpawnLocations", root_);
    // Pairs of street index and block row. The row must stay at 6 or below with eight streets,
    // because `iz + 1` is read as well.
    const std::array<std::pair<int, int>, 10> streets = {
        {{5, 1}, {6, 3}, {4, 2}, {3, 4}, {1, 1}, {2, 5}, {5, 5}, {0, 3}, {7, 2}, {6, 6}}};
    for (auto [ix, iz] : streets) {
        // Lanes on the east side are centred at 0.5 and 1.5 lane widths from the middle, so this
        // is the outer one. No rotation is set, so the point keeps its default facing.
        const float x = xs()[size_t(ix)] + CityBuilder::kLaneWidth * 1.5f;
        const float z = (zs()[size_t(iz)] + zs()[size_t(iz) + 1]) * 0.5f;
        SceneObject& p = child("BikeSpawnLocation", group);
        p.transform().setPosition({x, CityBuilder::kRoadTop + 0.05f, z});
        parts_.spawnPoints.push_back(&p);
    }
}

void Plan::buildRoots() {
    // These three stay empty here and serve as parents to hang content on; parts_ carries their
    // addresses.
    parts_.careerModeMissions = &child("CareerModeMissions", root_);
    parts_.parkingLevelsParent = &child("ParkingLevelsParent", root_);
    parts_.impossibleTracksParent = &child("ImpossibleTracksParent", root_);
    // Without traffic neither the object nor the system is created, and the two pointers in parts_
    // are not assigned.
    if (options_.traffic) {
        SceneObject& traffic = child("Traffic", root_);
        auto& system = traffic.addComponent<TrafficSystem>();
        // The system and parts_ refer to the same graph, not to two copies.
        system.roads = parts_.roads;
        parts_.traffic = &traffic;
        parts_.trafficSystem = &system;
    }
}

// One horizon colour serves the sky, the fog and the camera background, so distant buildings fade
// into the sky without an edge.
void Plan::buildLighting() {
    SkyLook sky;
    sky.zenith = {0.27f, 0.50f, 0.83f};
    sky.horizon = {0.70f, 0.79f, 0.88f};
    sky.below = {0.62f, 0.68f, 0.70f};
    sky.ridgeFar = {0.55f, 0.64f, 0.72f};
    sky.ridgeNear = {0.42f, 0.53f, 0.50f};
    sky.skyline = true;
    sky.clouds = 0.65f;
    sky.seed = 21;
    SceneObject& sun = child("Sun", root_);
    sun.transform().setRotation(math::euler(50, -35, 0));
    auto& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.color = {1.0f, 0.95f, 0.86f};
    light.intensity = 1.15f;
    // Read after the sun has been turned, and set before the dome is built, so the drawn sun
    // matches the direction of the light.
    sky.sunDirection = light.direction();
    parts_.sun = &sun;
    parts_.skyColor = sky.horizon;
    sky.plain = GarageUI::GameQualityLevel() <= 0;  // the lowest tier: no cloud layer, one ridge
    SkyDome::build(root_, sky);
    // Without a renderer the settings are skipped, while the sky and the light still exist as
    // objects.
    if (auto* renderer = Engine::current().module<Renderer>()) {
        RenderSettings& rs = renderer->settings();
        rs.ambient = {0.44f, 0.47f, 0.53f, 1};
        rs.fog = true;  // thickens to the camera's far clip, whatever the quality tier sets it to
        rs.fogColor = parts_.skyColor;
        rs.fogStart = 30;
        rs.fogDensity = 1;
        // The settings keep the address of a component in this city, so the sun must live as long
        // as they are in use.
        rs.sun = &light;
    }
    // Reaches the cameras that exist at this moment; one created later has to take its colour from
    // parts_.skyColor.
    for (Camera* cam : Camera::all()) cam->clearColor = parts_.skyColor;
}

}  // namespace

// Centre lines of the north-south streets, 130 m apart. They must rise from west to east: block
// sizes come from neighbouring values, and the last one marks where the promenade begins.
const std::vector<float>& CityBuilder::streetsX() {
    static const std::vector<float> xs = {-517.7f, -387.7f, -257.7f, -127.7f, 2.3f, 132.3f, 262.3f, 392.3f};
    return xs;
}

// Centre lines of the east-west streets from south to north, 136.5 m apart, which makes a block
// 122.5 m deep.
const std::vector<float>& CityBuilder::streetsZ() {
    static const std::vector<float> zs = {-507.0f, -370.5f, -234.0f, -97.5f, 39.0f, 175.5f, 312.0f, 448.5f};
    return zs;
}

// Makes a new graph on each call from the same lines and lane sizes that the streets are painted
// with, so cars drive between the drawn lines.
std::shared_ptr<RoadGraph> CityBuilder::roadGraph() {
    return std::make_shared<RoadGraph>(RoadGraph::grid(streetsX(), streetsZ(), kRoadTop, kLanesPerDirection, kLaneWidth,
                                                       kJunctionHalfSize, kSpeedLimit, TrafficCar::halfExtents()));
}

CityParts CityBuilder::build(SceneObject& root, const CityOptions& options) {
    // Runs before the plan, which may create the traffic system. The Plan itself is a temporary;
    // only the scene objects and the returned parts outlive this call.
    CarModels::install();  // the traffic and the mission cars of this city
    return Plan(root, options).build();
}

}  // namespace qf::content
