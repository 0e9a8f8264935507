#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/FramePlan.h"
#include "engine/render/FramePlanner.h"
#include "engine/render/Image.h"
#include "engine/render/QualityTier.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WindowPlacement.h"

namespace qf {

class MeshRenderer;
class Scene;

struct RendererOptions {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool hidden = false;     // a window that is never shown (tests)
    bool vsync = true;
    int qualityTier = 2;
    std::string title = "Quillfarrow";
    std::string iconPath;  // a PNG for the window's icon; none when empty or unreadable
    // The window's class (X11 WM_CLASS, Wayland app id), which a launcher matches to
    // its desktop entry to group the window under it; SDL's own when empty.
    std::string windowClass;
    // The window sized to the display (see placeWindow) instead of width x height.
    bool fitDisplay = false;
    std::optional<WindowPlacement> remembered;
};

// Draws the frame: every active camera in depth order, then the 2D overlays.
// The frame plan (what is visible, batched, lit and sorted) is made here, so the
// window backend and the headless one report the same state. Headless, nobody draws
// the plan: it is made only when something reads it, from the scene as it is then.
class Renderer : public EngineModule {
public:
    using Overlay = std::function<void(DrawList2D& list, int widthPx, int heightPx)>;

    explicit Renderer(const RendererOptions& options);
    ~Renderer() override = default;

    virtual bool headless() const = 0;

    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    int qualityTier() const { return quality_.level; }
    void setQualityTier(int level) { quality_ = QualityTier::forLevel(level); }
    const QualityTier& quality() const { return quality_; }

    // ---- what the last frame did
    long framesRendered() const { return frames_; }
    const std::vector<Ref<Camera>>& lastFrameCameras() const {
        planDeferredFrame();
        return lastCameras_;
    }
    const FrameStats& lastFrameStats() const { return lastFramePlan().stats; }
    const FramePlan& lastFramePlan() const {
        planDeferredFrame();
        return plan_;
    }
    // The overlay triangles of the last frame.
    const DrawList2D& overlayList() const { return overlay_; }

    // Called every rendered frame after the 3D pass, in the order added, all
    // filling one list drawn over the scene.
    uint64_t addOverlay(Overlay fn);
    void removeOverlay(uint64_t id);

    // The mouse cursor; a null image brings back the system arrow.
    void setCursor(ImagePtr image, int hotX, int hotY);
    const ImagePtr& cursor() const { return cursor_; }

    // ---- screen
    // The game asks for a drawing size; in full screen the window fills the display
    // and the frame is drawn at the asked size and stretched to it.
    virtual void requestResolution(int width, int height, bool fullScreen);
    // The frame is drawn at this size and stretched over the window, windowed or
    // full screen alike; the window itself does not change. 0 x 0 draws at the
    // window's own size again.
    virtual void setDrawingSize(int width, int height);
    // The 3D scene is drawn at this share (0.1 .. 1) of the screen's size, so it
    // keeps the screen's shape, and stretched over it; the overlays (interface and
    // HUD) are drawn over that at the screen's own size, so text stays sharp at
    // every share. 1 draws the scene at the screen's size.
    virtual void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    // The size the scene is drawn at for a screen of width x height.
    void sceneSize(int width, int height, int& sceneWidth, int& sceneHeight) const;
    virtual void setFullScreen(bool on);
    bool fullScreen() const;
    // Keeps the display awake (on by default).
    virtual void setNeverSleep(bool on) { neverSleep_ = on; }
    bool neverSleep() const { return neverSleep_; }
    // The display's full size in pixels.
    virtual int displayWidth() const { return options_.width; }
    virtual int displayHeight() const { return options_.height; }
    // The largest side a texture may have; 0 when there is no limit (no GPU).
    virtual int maxTextureSize() const { return 0; }

    // ---- pictures
    // The camera alone drawn into a width x height image (0 x 0: the camera's part
    // of the screen). Row 0 is the top.
    virtual Image capture(Camera& camera, int width = 0, int height = 0) = 0;
    // The last frame as shown, overlays included.
    virtual Image lastFrame() = 0;

    void render() override;
    // The staged scene's meshes and textures uploaded a share a frame (see preload).
    bool prepareScene(Scene& staged) override;

protected:
    // Uploads what the given renderers draw with that is not on the GPU yet, within
    // this frame's share of time; true when nothing was left to upload.
    virtual bool preload(const std::vector<const MeshRenderer*>& /*renderers*/) { return true; }
    virtual void drawFrame(const FramePlan& plan, const DrawList2D& overlay) = 0;
    virtual void cursorChanged() {}
    // Capture size for a camera given 0 x 0.
    void captureSize(const Camera& camera, int& width, int& height) const;

    RendererOptions options_;
    RenderSettings settings_;
    QualityTier quality_;
    mutable FramePlanner planner_;
    mutable FramePlan plan_;
    DrawList2D overlay_;
    ImagePtr cursor_;
    int cursorHotX_ = 0, cursorHotY_ = 0;
    float renderScale_ = 1;
    // The size of the last frame: the screen's, which the overlays fill; the
    // plan's own size is the scene's.
    int frameWidth_ = 0, frameHeight_ = 0;

private:
    struct OverlayEntry {
        uint64_t id;
        Overlay fn;
    };
    std::vector<OverlayEntry> overlays_;
    uint64_t nextOverlay_ = 0;
    void planFrame() const;
    void planDeferredFrame() const {
        if (planDeferred_) planFrame();
    }

    long frames_ = 0;
    mutable bool planDeferred_ = false;
    mutable std::vector<Ref<Camera>> lastCameras_;
    bool neverSleep_ = true;
};

// A window renderer, or the null renderer when headless. Returns null (and says
// why in `error`) when a window was asked for but none could be opened.
std::unique_ptr<Renderer> createRenderer(bool headless, const RendererOptions& options = {},
                                         std::string* error = nullptr);

}  // namespace qf
