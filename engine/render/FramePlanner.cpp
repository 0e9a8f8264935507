/*
 * Turns the live cameras, lights, meshes, blob shadows, particles and lines into one FramePlan.
 * planFrame clears the plan and runs planCamera for each enabled camera whose viewport covers some
 * pixels; planCapture does so for one given camera. Within a camera the lights come first, then
 * the sun's shadow box, the meshes, the flat triangles and last the back-to-front order, as later
 * steps read what earlier ones left. Instances and flat vertices of all cameras share the plan's
 * arrays, and batches point into them by index. The scratch members are refilled for each camera.
 */
#include "engine/render/FramePlanner.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace qf {
namespace {

// Frustum planes (inward normals, xyz.w) of a view-projection matrix.
void frustumPlanes(const Mat4& m, Vec4 out[6]) {
    // glm stores columns, so each row is gathered across them. A clip-space limit such as x >= -w
    // then reads as row 3 plus row 0 against the world point.
    Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    out[0] = r3 + r0, out[1] = r3 - r0, out[2] = r3 + r1;
    out[3] = r3 - r1, out[4] = r3 + r2, out[5] = r3 - r2;
    // With unit normals a plane's result is a distance in world units, which sphereVisible can
    // compare with a radius.
    for (int i = 0; i < 6; ++i) out[i] /= std::max(glm::length(Vec3(out[i])), 1e-12f);
}

// Errs towards visible: a sphere outside near a corner of the frustum may still pass, but one that
// touches the inside is not rejected.
bool sphereVisible(const Vec4 planes[6], const Vec3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
    return true;
}

// The longest of the three axis columns, so a bounding radius stays large enough under uneven
// scale: a scale of (1, 3, 2) gives 3.
float maxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// Material settings that must match for two renderers to share a draw call.
using BatchKey = std::tuple<uint64_t, const Image*, float, float, float, float, int, float, float>;

// Colour and emission are left out because each instance carries its own, and blend because only
// opaque meshes are keyed. A new setting that changes how a batch is drawn must be added here, or
// meshes that differ in it would share the first one's material.
BatchKey keyOf(const Mesh& mesh, const Material& m) {
    int flags = (m.unlit ? 1 : 0) | (m.vertexColors ? 2 : 0) | (m.doubleSided ? 4 : 0) | (m.fog ? 8 : 0);
    // Glossiness has no say without specular, so it counts as 0 there and does not split batches.
    return {mesh.id(), m.texture.get(), m.textureOffset.x, m.textureOffset.y, m.textureScale.x,
            m.textureScale.y, flags, m.specular, m.specular > 0 ? m.glossiness : 0.0f};
}

// The camera's lights whose range meets the box: the rest need not be shaded there.
uint32_t lightsReaching(const CameraPlan& cp, Vec3 lo, Vec3 hi) {
    uint32_t mask = 0;
    // The mask has 32 bits, so lights past the 32nd get none.
    for (size_t i = 0; i < cp.lights.size() && i < 32; ++i) {
        const PlannedLight& l = cp.lights[i];
        // The box's closest point to the light. For a box from x = 0 to 2 and a light level with
        // it at x = 5 with range 4, that is x = 2, 3 away, so the bit is set.
        const Vec3 nearest = glm::clamp(l.position, lo, hi);
        if (l.type == 0 || glm::length(l.position - nearest) < l.range) mask |= 1u << i;
    }
    return mask;
}

// Whether a mesh rises far enough off its base to cast a shadow worth its cost:
// flat ground pieces (roads, lawns, pavements) only receive.
bool standsUp(const Mesh& mesh, const Mat4& model) {
    const Vec3 e = mesh.bounds().extents();
    // Half the height of the turned box in world space: how much each local axis contributes to y,
    // times its extent. A level slab of half-thickness 0.05 stays under the limit, while the same
    // slab tilted steeply passes.
    const float halfHeight = std::abs(model[0][1]) * e.x + std::abs(model[1][1]) * e.y + std::abs(model[2][1]) * e.z;
    return halfHeight > 0.12f;
}

Color particleColor(const ParticleSystem& s, const Particle& p) {
    Color c = p.color;
    // Fades in a straight line over the particle's life: at half its lifetime the alpha is halved.
    if (s.fadeOut) c.a *= math::clamp01(1 - p.age / p.lifetime);
    return c;
}

}  // namespace

std::vector<Camera*> FramePlanner::activeCameras() {
    std::vector<Camera*> cams;
    for (Camera* c : Camera::all())
        if (c->isActiveAndEnabled()) cams.push_back(c);
    // Equal depths keep a fixed order from frame to frame.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // The registry fills a destroyed camera's place with its last entry, so list order alone
        // could swap cameras of equal depth.
        return a->slot() < b->slot();
    });
    return cams;
}

// Clearing keeps the capacity of the shared arrays, so a plan used again need not grow them anew.
// The arrays inside each CameraPlan go with it.
void FramePlanner::reset(FramePlan& plan, int width, int height) {
    plan.width = width;
    plan.height = height;
    plan.cameras.clear();
    plan.instances.clear();
    plan.flatVertices.clear();
    plan.flatIndices.clear();
    plan.stats = {};
}

void FramePlanner::planFrame(FramePlan& plan, int width, int height, const RenderSettings& settings,
                             const QualityTier& quality) {
    reset(plan, width, height);
    for (Camera* c : activeCameras()) {
        const ViewRect& v = c->viewport;
        // Clamps the edges rather than the size, so a viewport hanging off the screen is cut and
        // not shifted.
        float x0 = math::clamp01(v.x), y0 = math::clamp01(v.y);
        float x1 = math::clamp01(v.x + v.width), y1 = math::clamp01(v.y + v.height);
        // Rounds both edges and subtracts, so viewports that touch leave no gap or overlap. Two
        // halves of a 101 pixel screen meet at pixel 51 and are 51 and 50 wide.
        int px = int(std::lround(x0 * float(width))), py = int(std::lround(y0 * float(height)));
        int pw = int(std::lround(x1 * float(width))) - px, ph = int(std::lround(y1 * float(height))) - py;
        // An empty viewport draws nothing, and planCamera divides by the height.
        if (pw <= 0 || ph <= 0) continue;
        planCamera(plan, *c, px, py, pw, ph, settings, quality);
    }
}

// Uses the whole target and ignores the camera's viewport and whether it is enabled. Width and
// height must be above 0.
void FramePlanner::planCapture(FramePlan& plan, Camera& camera, int width, int height,
                               const RenderSettings& settings, const QualityTier& quality) {
    reset(plan, width, height);
    planCamera(plan, camera, 0, 0, width, height, settings, quality);
}

void FramePlanner::planCamera(FramePlan& plan, Camera& camera, int x, int y, int w, int h,
                              const RenderSettings& settings, const QualityTier& quality) {
    plan.cameras.emplace_back();
    // Stays valid through the steps below because none of them adds to plan.cameras.
    CameraPlan& cp = plan.cameras.back();
    cp.camera = &camera;
    cp.ref = Ref<Camera>(camera);
    cp.x = x, cp.y = y, cp.width = w, cp.height = h;
    cp.view = camera.viewMatrix();
    cp.projection = camera.projectionMatrix(float(w) / float(h));
    cp.eye = camera.transform().position();
    cp.clearMode = camera.clearMode;
    cp.clearColor = camera.clearColor;
    cp.farClip = camera.farClip;
    cp.post = camera.postProcessing && quality.postProcessing;
    cp.bloom = cp.post && quality.bloom && settings.post.bloom;

    Vec4 planes[6];
    frustumPlanes(cp.projection * cp.view, planes);
    // The order matters: planShadow needs the sun chosen here, addMeshes needs the lights for its
    // masks and the shadow box for its casters, addFlats needs to know whether the shadow map is
    // on, and sortTransparent needs the orders and distances both of them record.
    pickLights(cp, settings, quality, planes);
    planShadow(cp, camera, quality);
    addMeshes(plan, cp, planes);
    addFlats(plan, cp, quality, planes);
    sortTransparent(cp);
    ++plan.stats.cameras;
}

void FramePlanner::pickLights(CameraPlan& cp, const RenderSettings& settings, const QualityTier& quality,
                              const Vec4 planes[6]) {
    Light* sun = settings.sun.get();
    // A disabled sun in the settings counts as none, and the brightest enabled directional light
    // takes over.
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    if (!sun) {
        // Starts below 0 so that even a light of intensity 0 can be chosen; on equal intensities
        // the first found stays.
        float best = -1;
        for (Light* l : Light::all())
            if (l->isActiveAndEnabled() && l->type == LightType::Directional && l->intensity > best)
                best = l->intensity, sun = l;
    }
    if (sun) {
        cp.sunDirection = sun->direction();
        cp.sunColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
    }
    // A sun low or dim enough for lamps to matter is dusk; a bright one is day.
    const float sunLuma = glm::dot(cp.sunColor, Vec3(0.2126f, 0.7152f, 0.0722f));
    // Luma 0.15 and below is night and 0.7 and above full day; 0.425 gives (0.425 - 0.15) / 0.55 =
    // 0.5. Without a sun the colour stays black, so this is 0.
    cp.daylight = math::clamp01((sunLuma - 0.15f) / 0.55f);

    struct Scored {
        Light* light;
        float score;
    };
    std::vector<Scored> scored;
    // Without the sun's shadows nothing is out of daylight: lights it drowns add nothing.
    const bool drowned = cp.daylight >= 1 && !quality.shadowMap;
    for (Light* l : Light::all()) {
        // The sun is kept apart in sunDirection and sunColor; listing it here too would light the
        // scene with it twice.
        if (!l->isActiveAndEnabled() || l == sun || l->intensity <= 0) continue;
        if (drowned && l->daylightFade >= 1) continue;
        if (l->type != LightType::Directional) {
            Vec3 p = l->transform().position();
            if (l->range <= 0 || !sphereVisible(planes, p, l->range)) continue;
            float d = glm::length(p - cp.eye);
            // Inside its range a light's distance costs nothing; beyond it the score falls with
            // each metre. Intensity 2 and range 10 score 20 up close, and at 14 m 20 / (1 + 4) =
            // 4.
            scored.push_back({l, l->intensity * l->range / (1 + std::max(0.0f, d - l->range))});
        } else {
            // Other directional lights reach everywhere, so the huge factor puts them ahead of
            // lamps of ordinary strength.
            scored.push_back({l, 1e9f * l->intensity});
        }
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    for (const Scored& s : scored) {
        // The sun does not use up a place in this budget.
        if (int(cp.lights.size()) >= quality.maxLights) break;
        const Light& l = *s.light;
        PlannedLight pl;
        pl.type = l.type == LightType::Directional ? 0 : l.type == LightType::Point ? 1 : 2;
        pl.position = l.transform().position();
        pl.direction = l.direction();
        pl.color = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
        pl.range = l.range;
        pl.daylightFade = math::clamp01(l.daylightFade);
        if (l.type == LightType::Spot) {
            // spotAngle is the full cone, so half of it is the outer edge, and the inner edge lies
            // at four fifths of that: 60 degrees gives 30 and 24.
            pl.cosOuter = std::cos(l.spotAngle * 0.5f * math::kDeg2Rad);
            pl.cosInner = std::cos(l.spotAngle * 0.4f * math::kDeg2Rad);
        }
        cp.lights.push_back(pl);
    }
}

void FramePlanner::planShadow(CameraPlan& cp, const Camera& camera, const QualityTier& quality) {
    ShadowPlan& sp = cp.shadow;
    sp.on = false;
    // Also covers a scene without a sun, whose colour is still black.
    if (!quality.shadowMap || glm::length(cp.sunColor) <= 0.01f) return;
    // The box covers what is near enough for a shadow to read, mostly ahead of the camera.
    const float radius = quality.level >= 3 ? 60.0f : 40.0f;
    const float depth = 400;
    Vec3 sunDir = math::normalized(cp.sunDirection);
    Vec3 forward = camera.transform().forward();
    // Half a radius ahead along the ground: with radius 40 the centre lies 20 m in front of the
    // eye. The tiny y keeps the vector from being zero when the camera looks straight up or down.
    Vec3 focus = cp.eye + math::normalized(Vec3(forward.x, 0, forward.z) + Vec3(0, 1e-4f, 0)) * (radius * 0.5f);
    // lookAt needs an up that is not parallel to the view, which world up nearly is when the sun
    // stands overhead.
    Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Looks from the origin, so it only turns and does not change as the camera moves. That fixed
    // frame is what makes the rounding to texels below work.
    Mat4 view = glm::lookAt(Vec3(0.0f), sunDir, up);
    // Whole texels only, so the shadows do not crawl as the camera moves.
    sp.size = std::max(64, quality.shadowMapSize);
    sp.texelWorld = 2 * radius / float(sp.size);
    Vec3 f = Vec3(view * Vec4(focus, 1));
    // With radius 40 and 1024 texels a texel is 0.078125 m, so a centre at 1.0 drops to 12 texels,
    // 0.9375.
    f.x = std::floor(f.x / sp.texelWorld) * sp.texelWorld;
    f.y = std::floor(f.y / sp.texelWorld) * sp.texelWorld;
    // Looking down -Z makes the focus depth -f.z. The 400 m on either side take in casters far up
    // towards the sun as well as the ground behind the focus.
    Mat4 proj = glm::ortho(f.x - radius, f.x + radius, f.y - radius, f.y + radius, -f.z - depth, -f.z + depth);
    sp.viewProjection = proj * view;
    sp.on = true;
}

// Works in three passes: collect the visible meshes and count them per batch, order the batches by
// distance, then copy the instances so that each batch owns one unbroken run. Casters are
// collected in the same walk but batched on their own.
void FramePlanner::addMeshes(FramePlan& plan, CameraPlan& cp, const Vec4 planes[6]) {
    std::map<BatchKey, uint32_t> batchOf;
    // The mesh alone is the key, as colour and texture do not matter to a caster batch.
    std::unordered_map<uint64_t, uint32_t> casterOf;
    Vec4 shadowPlanes[6];
    if (cp.shadow.on) frustumPlanes(cp.shadow.viewProjection, shadowPlanes);
    casters_.clear();
    pending_.clear();
    batchNear_.clear();
    batchLo_.clear();
    batchHi_.clear();
    meshOrder_.clear();
    meshDistance_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        const MeshPtr* chosen = &r->mesh;
        Mat4 model = r->transform().localToWorld();
        Vec3 centre = Vec3(model * Vec4(r->mesh->bounds().center(), 1));
        // The distance is taken to the near mesh's centre; after a switch the centre is worked out
        // again, because the far mesh may have other bounds.
        if (r->farMesh && glm::length(centre - cp.eye) > r->farDistance) {
            chosen = &r->farMesh;
            centre = Vec3(model * Vec4(r->farMesh->bounds().center(), 1));
        }
        const Mesh& mesh = **chosen;
        if (mesh.triangles().empty() || !mesh.valid()) continue;
        float radius = mesh.boundingRadius() * maxScale(model);
        const Material& m = r->material;
        // Tested before the camera's frustum, since something out of view can still throw its
        // shadow into it.
        if (cp.shadow.on && m.castShadows && !m.unlit && m.blend == BlendMode::Opaque &&
            sphereVisible(shadowPlanes, centre, radius) && standsUp(mesh, model)) {
            // The index is stored only if the mesh is new; otherwise the iterator leads to the
            // batch it already has.
            auto [it, fresh] = casterOf.try_emplace(mesh.id(), uint32_t(cp.shadow.casters.size()));
            if (fresh) cp.shadow.casters.push_back({*chosen, Material{}, 0, 0});
            MeshBatch& caster = cp.shadow.casters[it->second];
            ++caster.instanceCount;
            // One double-sided user makes the whole caster batch double-sided, as its instances
            // share a draw.
            caster.material.doubleSided = caster.material.doubleSided || m.doubleSided;
            casters_.push_back({it->second, DrawInstance{model, m.color, m.emission}});
        }
        if (!sphereVisible(planes, centre, radius)) continue;
        DrawInstance inst{model, m.color, m.emission};
        ++plan.stats.meshInstances;
        if (m.blend != BlendMode::Opaque) {
            // Transparent meshes are not merged, because each must take its own place in the
            // back-to-front order. Their instance goes into the plan at once.
            MeshBatch b{*chosen, m, uint32_t(plan.instances.size()), 1};
            b.lightMask = lightsReaching(cp, centre - Vec3(radius), centre + Vec3(radius));
            plan.instances.push_back(inst);
            cp.transparentMeshes.push_back(std::move(b));
            // Runs parallel to cp.transparentMeshes, and sortTransparent reads both by the same
            // index.
            meshOrder_.push_back(r->sortingOrder);
            meshDistance_.push_back(glm::length(centre - cp.eye));
            continue;
        }
        auto [it, fresh] = batchOf.try_emplace(keyOf(mesh, m), uint32_t(cp.opaque.size()));
        if (fresh) {
            cp.opaque.push_back({*chosen, m, 0, 0});
            // Extreme starting values, so the first instance sets the distance and both corners of
            // the box.
            batchNear_.push_back(std::numeric_limits<float>::max());
            batchLo_.push_back(Vec3(std::numeric_limits<float>::max()));
            batchHi_.push_back(Vec3(-std::numeric_limits<float>::max()));
        }
        batchLo_[it->second] = glm::min(batchLo_[it->second], centre - Vec3(radius));
        batchHi_[it->second] = glm::max(batchHi_[it->second], centre + Vec3(radius));
        ++cp.opaque[it->second].instanceCount;
        pending_.push_back({it->second, inst});
        float& nearest = batchNear_[it->second];
        // Measured to the near side of the sphere, 0 when the eye is inside it. Backdrops do not
        // count, so a batch made only of them keeps the largest float and is drawn last.
        if (!r->backdrop) nearest = std::min(nearest, std::max(0.0f, glm::length(centre - cp.eye) - radius));
    }
    // Must wait until the boxes hold all their instances and come before the sort, while box i
    // still belongs to batch i.
    for (size_t i = 0; i < cp.opaque.size(); ++i) cp.opaque[i].lightMask = lightsReaching(cp, batchLo_[i], batchHi_[i]);
    // Nearest batches first: what they hide is then never shaded.
    batchOrder_.resize(cp.opaque.size());
    for (uint32_t i = 0; i < batchOrder_.size(); ++i) batchOrder_[i] = i;
    std::stable_sort(batchOrder_.begin(), batchOrder_.end(),
                     [&](uint32_t a, uint32_t b) { return batchNear_[a] < batchNear_[b]; });
    {
        std::vector<MeshBatch> sorted;
        sorted.reserve(cp.opaque.size());
        batchRank_.resize(cp.opaque.size());
        for (uint32_t rank = 0; rank < batchOrder_.size(); ++rank) {
            sorted.push_back(std::move(cp.opaque[batchOrder_[rank]]));
            // The inverse of batchOrder_: an order of 2, 0, 1 gives ranks 1, 2, 0. It turns an old
            // batch index into the new one.
            batchRank_[batchOrder_[rank]] = rank;
        }
        cp.opaque = std::move(sorted);
        // The collected instances still name batches by their old position and would land in the
        // wrong ones without this.
        for (Pending& p : pending_) p.batch = batchRank_[p.batch];
    }
    // Lay each batch's instances side by side.
    uint32_t next = uint32_t(plan.instances.size());
    for (MeshBatch& b : cp.opaque) {
        b.firstInstance = next;
        next += b.instanceCount;
        // The count goes back to 0 to serve as a write position; the next loop raises it to its
        // old value. Counts of 3 and 2 starting at instance 5 give runs at 5 and 8 and leave next
        // at 10.
        b.instanceCount = 0;
    }
    plan.instances.resize(next);
    for (const Pending& p : pending_) {
        MeshBatch& b = cp.opaque[p.batch];
        plan.instances[b.firstInstance + b.instanceCount++] = p.instance;
    }
    // The casters' runs follow the opaque ones in the same array, laid out the same way.
    for (MeshBatch& b : cp.shadow.casters) {
        b.firstInstance = next;
        next += b.instanceCount;
        b.instanceCount = 0;
    }
    plan.instances.resize(next);
    for (const Pending& p : casters_) {
        MeshBatch& b = cp.shadow.casters[p.batch];
        plan.instances[b.firstInstance + b.instanceCount++] = p.instance;
    }
    plan.stats.shadowCasters += int(casters_.size());
    // Caster batches are not part of this count.
    plan.stats.batches += int(cp.opaque.size() + cp.transparentMeshes.size());
    plan.stats.lights += int(cp.lights.size());
}

void FramePlanner::addFlats(FramePlan& plan, CameraPlan& cp, const QualityTier& quality, const Vec4 planes[6]) {
    flatOrder_.clear();
    flatDistance_.clear();
    Mat4 view = cp.view;
    // The rows of the view's rotation are the camera's axes in world space, used to turn particles
    // to face it.
    Vec3 camRight = glm::normalize(Vec3(view[0][0], view[1][0], view[2][0]));
    Vec3 camUp = glm::normalize(Vec3(view[0][1], view[1][1], view[2][1]));
    // Opens a batch at the current end of the index array. All indices added until finish belong
    // to it, so batches cannot be nested.
    auto begin = [&](const Material& m, FlatShape shape) {
        cp.flats.push_back({m, shape, uint32_t(plan.flatIndices.size()), 0});
    };
    auto finish = [&](int order, float distance) {
        FlatBatch& f = cp.flats.back();
        f.indexCount = uint32_t(plan.flatIndices.size()) - f.firstIndex;
        // An empty batch is taken back and gets no order or distance, which keeps those two lists
        // in step with the flats. Callers learn of it by the false.
        if (f.indexCount == 0) {
            cp.flats.pop_back();
            return false;
        }
        flatOrder_.push_back(order);
        flatDistance_.push_back(distance);
        return true;
    };
    // ax and ay are half the width and height. v runs from 1 at the bottom to 0 at the top, the
    // image's first row.
    auto quad = [&](Vec3 c, Vec3 ax, Vec3 ay, Color col) {
        uint32_t base = uint32_t(plan.flatVertices.size());
        plan.flatVertices.push_back({c - ax - ay, {0, 1}, col});
        plan.flatVertices.push_back({c + ax - ay, {1, 1}, col});
        plan.flatVertices.push_back({c + ax + ay, {1, 0}, col});
        plan.flatVertices.push_back({c - ax + ay, {0, 0}, col});
        plan.flatIndices.insert(plan.flatIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };

    // Blob shadows: nearest first, up to the tier's budget.
    if (quality.maxBlobShadows > 0) {
        struct Placed {
            BlobShadow::Placement p;
            float size, length;
            float d;
        };
        std::vector<Placed> placed;
        for (BlobShadow* s : BlobShadow::all()) {
            BlobShadow::Placement p;
            if (!s->isActiveAndEnabled() || !s->place(p) || p.alpha <= 0) continue;
            // Half the diagonal of a square is 0.71 of its side, so the longer side as radius
            // covers the whole disc.
            if (!sphereVisible(planes, p.centre, std::max(s->size, s->length))) continue;
            // Under the sun's own shadows the blob is only the darker contact beneath.
            if (cp.shadow.on) p.alpha *= 0.5f;
            placed.push_back({p, s->size, s->length > 0 ? s->length : s->size, glm::length(p.centre - cp.eye)});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.d < b.d; });
        // The list is sorted by now, so the cut drops the farthest.
        if (int(placed.size()) > quality.maxBlobShadows) placed.resize(size_t(quality.maxBlobShadows));
        if (!placed.empty()) {
            begin(Material::blended(BlendMode::Transparent), FlatShape::Blob);
            for (const Placed& s : placed) {
                Vec3 side = glm::normalize(glm::cross(s.p.normal, s.p.forward)) * (s.size * 0.5f);
                const Color shade(0, 0, 0, s.p.alpha);
                // Up to 5 percent longer than wide still counts as round and takes one quad.
                if (s.length <= s.size * 1.05f) {
                    quad(s.p.centre, side, s.p.forward * (s.length * 0.5f), shade);
                    continue;
                }
                // Longer than wide (a car): round ends and a middle as dark as the
                // disc's centre, so the shadow reaches under the whole body.
                const Vec3 half = s.p.forward * (s.size * 0.5f), reach = s.p.forward * ((s.length - s.size) * 0.5f);
                const Vec3 a = s.p.centre - reach, b = s.p.centre + reach;
                uint32_t base = uint32_t(plan.flatVertices.size());
                const Vec3 rows[] = {a - half, a, b, b + half};
                // Both middle rows sit on the centre line v = 0.5, so the falloff does not change
                // along the band between them.
                const float v[] = {1, 0.5f, 0.5f, 0};
                for (int r = 0; r < 4; ++r) {
                    plan.flatVertices.push_back({rows[r] - side, {0, v[r]}, shade});
                    plan.flatVertices.push_back({rows[r] + side, {1, v[r]}, shade});
                }
                for (uint32_t r = 0; r < 3; ++r) {
                    // Each row has a left and a right vertex, so band r starts at vertex 2r and
                    // its far row at 2r + 2.
                    const uint32_t i = base + 2 * r;
                    plan.flatIndices.insert(plan.flatIndices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
                }
            }
            plan.stats.blobShadows += int(placed.size());
            // All blobs form one batch, drawn through cp.shadows and not sorted. Its order and
            // distance are removed again, because sortTransparent expects entries only for the
            // other flats.
            if (finish(0, 0)) {
                cp.shadows.push_back(uint32_t(cp.flats.size() - 1));
                flatOrder_.pop_back();
                flatDistance_.pop_back();
            }
        }
    }

    for (ParticleSystem* s : ParticleSystem::all()) {
        if (!s->isActiveAndEnabled() || s->particles().empty()) continue;
        const auto& ps = s->particles();
        // Rounds up, so a small system does not vanish at a low fraction: 5 particles at 0.5 leave
        // 3.
        size_t budget = size_t(std::ceil(float(ps.size()) * quality.particleFraction));
        begin(s->material, s->material.texture ? FlatShape::Textured : FlatShape::Round);
        Vec3 mid(0.0f);
        size_t drawn = 0;
        // The budget counts only particles drawn, so those out of view do not use it up.
        for (size_t i = 0; i < ps.size() && drawn < budget; ++i) {
            const Particle& p = ps[i];
            float life = math::clamp01(p.age / p.lifetime);
            float size = p.size * math::lerpUnclamped(1, s->endSize, life);
            if (!sphereVisible(planes, p.position, size)) continue;
            quad(p.position, camRight * (size * 0.5f), camUp * (size * 0.5f), particleColor(*s, p));
            mid += p.position;
            ++drawn;
        }
        plan.stats.particles += int(drawn);
        // The mean position of the drawn particles places the whole system in the sort. With none
        // drawn, finish drops the batch and the distance goes unused.
        if (drawn) mid /= float(drawn);
        finish(0, glm::length(mid - cp.eye));
    }

    std::vector<LineVertex> lv;
    std::vector<uint32_t> li;
    for (LineRenderer* l : LineRenderer::all()) {
        if (!l->isActiveAndEnabled() || l->points.size() < 2) continue;
        lv.clear();
        li.clear();
        l->buildStrip(cp.eye, lv, li);
        begin(l->material, FlatShape::Textured);
        uint32_t base = uint32_t(plan.flatVertices.size());
        Vec3 mid(0.0f);
        for (const LineVertex& v : lv) {
            plan.flatVertices.push_back({v.position, v.uv, v.color});
            mid += v.position;
        }
        // The strip's indices count from the line's own first vertex, so they are moved to where
        // its vertices begin in the shared array.
        for (uint32_t i : li) plan.flatIndices.push_back(base + i);
        // A strip without vertices must not divide by 0.
        mid /= float(std::max<size_t>(lv.size(), 1));
        if (finish(0, glm::length(mid - cp.eye))) ++plan.stats.lines;
    }
}

// Merges transparent meshes and flats into one list. It relies on the order and distance lists
// just filled by addMeshes and addFlats for the same camera.
void FramePlanner::sortTransparent(CameraPlan& cp) {
    sort_.clear();
    for (uint32_t i = 0; i < cp.transparentMeshes.size(); ++i)
        sort_.push_back({{false, i}, meshOrder_[i], meshDistance_[i]});
    size_t k = 0;
    for (uint32_t i = 0; i < cp.flats.size(); ++i) {
        // Blob shadows are drawn on their own and have no entry in flatOrder_. That is why k
        // counts apart from i: with the shadows at flat 0, flat 1 reads entry 0.
        if (std::find(cp.shadows.begin(), cp.shadows.end(), i) != cp.shadows.end()) continue;
        sort_.push_back({{true, i}, flatOrder_[k], flatDistance_[k]});
        ++k;
    }
    std::stable_sort(sort_.begin(), sort_.end(), [](const SortRecord& a, const SortRecord& b) {
        // Sorting order wins over distance: order 0 at 10 m, then order 0 at 3 m, then order 1 at
        // 50 m. Full ties keep meshes before flats, as the sort is stable.
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    for (const SortRecord& r : sort_) cp.transparent.push_back(r.item);
}

}  // namespace qf
