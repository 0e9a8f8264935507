#pragma once
#include "engine/render/FramePlan.h"
#include "engine/render/QualityTier.h"
#include "engine/render/RenderSettings.h"

namespace qf {

// Turns the live render components into a FramePlan.
class FramePlanner {
public:
    // Every active camera in depth order, for a target of width x height pixels.
    void planFrame(FramePlan& plan, int width, int height, const RenderSettings& settings,
                   const QualityTier& quality);
    // One camera filling a target of width x height (captures).
    void planCapture(FramePlan& plan, Camera& camera, int width, int height, const RenderSettings& settings,
                     const QualityTier& quality);

    // Cameras that draw this frame, in drawing order.
    static std::vector<Camera*> activeCameras();

private:
    void reset(FramePlan& plan, int width, int height);
    void planCamera(FramePlan& plan, Camera& camera, int x, int y, int w, int h, const RenderSettings& settings,
                    const QualityTier& quality);
    void pickLights(CameraPlan& cp, const RenderSettings& settings, const QualityTier& quality,
                    const Vec4 planes[6]);
    void planShadow(CameraPlan& cp, const Camera& camera, const QualityTier& quality);
    void addMeshes(FramePlan& plan, CameraPlan& cp, const Vec4 planes[6]);
    void addFlats(FramePlan& plan, CameraPlan& cp, const QualityTier& quality, const Vec4 planes[6]);
    void sortTransparent(CameraPlan& cp);

    struct Pending {
        uint32_t batch;
        DrawInstance instance;
    };
    std::vector<Pending> pending_;
    std::vector<Pending> casters_;
    std::vector<float> batchNear_;
    std::vector<Vec3> batchLo_, batchHi_;  // bounds of each batch's instances
    std::vector<uint32_t> batchOrder_, batchRank_;
    struct SortRecord {
        TransparentItem item;
        int order;
        float distance;
    };
    std::vector<SortRecord> sort_;
    std::vector<int> flatOrder_;
    std::vector<float> flatDistance_;
    std::vector<int> meshOrder_;
    std::vector<float> meshDistance_;
};

}  // namespace qf
