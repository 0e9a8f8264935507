#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/GLMeshCache.h"
#include "engine/render/GLOverlayDrawer.h"
#include "engine/render/GLPostProcess.h"
#include "engine/render/GLRenderTarget.h"
#include "engine/render/GLSceneDrawer.h"
#include "engine/render/GLTextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlEventPump.h"

namespace qf {

// The desktop window: SDL2 with an OpenGL 3.3 core context. Each frame is drawn
// into an offscreen target of the drawing size, overlays on top, then stretched to
// the window and shown; that target is what lastFrame() reads. Cameras that clear
// draw multisampled (by quality tier) into their own target first. Also pumps the platform events into the engine's input.
class GLRenderer : public Renderer {
public:
    // Null with the reason in `error` when no window or context can be had.
    static std::unique_ptr<GLRenderer> open(const RendererOptions& options, std::string& error);
    ~GLRenderer() override;

    bool headless() const override { return false; }
    Image capture(Camera& camera, int width = 0, int height = 0) override;
    Image lastFrame() override;

    void beginFrame() override;
    // The swap interval asked of the driver: 1 with vertical sync, 0 without. It
    // starts from the options and follows the engine's time state every frame;
    // drivers may refuse it.
    int swapInterval() const { return swapInterval_; }
    void requestResolution(int width, int height, bool fullScreen) override;
    void setFullScreen(bool on) override;
    void setDrawingSize(int width, int height) override;
    void setRenderScale(float scale) override;
    void setNeverSleep(bool on) override;
    int displayWidth() const override;
    int displayHeight() const override;
    int maxTextureSize() const override { return maxTextureSize_; }
    // True on a software rasteriser (llvmpipe and the like), where edges are
    // smoothed by the FXAA pass instead of multisampling.
    bool softwareGL() const { return softwareGL_; }
    // Samples per pixel the current tier gets on this GL, and whether the FXAA pass runs.
    int msaaSamples() const;
    bool fxaa() const;

    void rumble(float strength, int milliseconds) { events_.rumble(strength, milliseconds); }
    SDL_Window* window() const { return window_; }
    // The SDL event translator, for feeding synthetic events.
    SdlEventPump& events() { return events_; }
    // Sizes of the window (SDL units) and of its drawable (pixels).
    void windowSize(int& w, int& h) const;
    void drawableSize(int& w, int& h) const;
    // The window as it was last seen windowed, and whether it is full screen now.
    WindowPlacement placement() const;
    // Images sent to the GPU so far.
    long textureUploads() const { return gpu_ ? gpu_->textures.uploads() : 0; }

protected:
    void drawFrame(const FramePlan& plan, const DrawList2D& overlay) override;
    void cursorChanged() override;
    bool preload(const std::vector<const MeshRenderer*>& renderers) override;

private:
    explicit GLRenderer(const RendererOptions& options);
    bool init(std::string& error);
    void drawCamera(const CameraPlan& cp, const GLRenderTarget& target);
    // Every camera of the plan into `target`, through the FXAA pass when the tier has it.
    void drawCameras(const FramePlan& plan, const GLRenderTarget& target);
    void updateScreen();
    Image readTarget(const GLRenderTarget& target) const;
    SdlEventPump::Handlers handlers();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int maxTextureSize_ = 0;
    bool softwareGL_ = false;
    SDL_Cursor* sdlCursor_ = nullptr;
    bool sdlStarted_ = false;

    // GL objects, released before the context goes.
    struct Gpu {
        GLMeshCache meshes;
        GLTextureCache textures;
        GLSceneDrawer drawer{meshes, textures};
        GLOverlayDrawer overlay{textures};
        GLPostProcess post;
        GLRenderTarget frame, scene, capture, cameraSamples, aliased;
    };
    std::unique_ptr<Gpu> gpu_;
    const GLRenderTarget* shown_ = nullptr;
    FramePlan capturePlan_;
    SdlEventPump events_;

    // A drawing size asked for in full screen, stretched over the display.
    int requestedW_ = 0, requestedH_ = 0;
    // A drawing size in either mode (setDrawingSize), stretched over the window.
    int drawingW_ = 0, drawingH_ = 0;
    long drawnFrames_ = 0;
    ScreenRect windowed_;
    int swapInterval_ = 1;
};

}  // namespace qf
