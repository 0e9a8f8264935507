#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace qf {

// What one frame draws, worked out on the CPU the same way by every backend:
// visible objects per camera grouped into instanced batches, lights picked,
// transparent things sorted, particles, lines and shadows turned into quads.

struct DrawInstance {
    Mat4 model{1.0f};
    Color color;
    Color emission;
};

// One mesh drawn once per instance with one set of material settings.
struct MeshBatch {
    MeshPtr mesh;
    Material material;  // colour and emission come from each instance
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    uint32_t lightMask = ~0u;  // bit i: the camera's light i may reach some instance
};

// How the fragments of a flat (camera-built) batch are shaped.
enum class FlatShape : uint8_t {
    Textured,  // the material's texture (white when none)
    Round,     // a soft disc, for particles without a texture
    Blob,      // a dark radial falloff, for blob shadows
};

// Triangles built this frame in world space: particles, lines, blob shadows.
struct FlatBatch {
    Material material;
    FlatShape shape = FlatShape::Textured;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct PlannedLight {
    int type = 1;  // 0 directional, 1 point, 2 spot
    Vec3 position{0.0f};
    Vec3 direction{0, 0, 1};
    Vec3 color{0.0f};  // colour times intensity
    float range = 10;
    float cosOuter = -1, cosInner = -1;
    float daylightFade = 0;
};

// The sun's depth map for one camera: an orthographic box round the part of the
// world near the camera, and the opaque lit meshes inside it.
struct ShadowPlan {
    bool on = false;
    int size = 1024;              // texels along each side
    Mat4 viewProjection{1.0f};    // world to the map's clip space
    float texelWorld = 0.1f;      // metres one texel covers
    std::vector<MeshBatch> casters;
};

struct TransparentItem {
    bool flat = false;
    uint32_t index = 0;  // into transparentMeshes or flats
};

struct CameraPlan {
    Camera* camera = nullptr;
    Ref<Camera> ref;
    Mat4 view{1.0f}, projection{1.0f};
    Vec3 eye{0.0f};
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the target, origin bottom left
    ClearMode clearMode = ClearMode::SolidColor;
    Color clearColor;
    float farClip = 1000;
    bool post = false;
    bool bloom = false;

    Vec3 sunDirection{0, -1, 0};  // the way its light travels
    Vec3 sunColor{0.0f};
    std::vector<PlannedLight> lights;
    float daylight = 1;  // 0 night .. 1 full day, from the sun's brightness
    ShadowPlan shadow;

    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparentMeshes;  // one instance each
    std::vector<FlatBatch> flats;
    std::vector<uint32_t> shadows;             // flat batches drawn right after the opaque ones
    std::vector<TransparentItem> transparent;  // back to front
};

struct FrameStats {
    int cameras = 0;
    int meshInstances = 0;  // mesh draws after culling, summed over cameras
    int batches = 0;        // instanced draw calls of meshes
    int particles = 0;
    int lines = 0;
    int blobShadows = 0;
    int lights = 0;         // point and spot lights used, summed over cameras
    int shadowCasters = 0;  // mesh draws into the sun's depth maps
};

struct FlatVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

struct FramePlan {
    int width = 0, height = 0;
    std::vector<CameraPlan> cameras;
    std::vector<DrawInstance> instances;
    std::vector<FlatVertex> flatVertices;
    std::vector<uint32_t> flatIndices;
    FrameStats stats;
};

}  // namespace qf
