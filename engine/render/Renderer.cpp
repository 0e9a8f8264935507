/*
 * Keeps the state that every renderer backend shares and runs each frame in a fixed order: frame
 * size, plan, overlays, then the backend's drawFrame(). Screen size and full screen live in the
 * engine's ScreenState, so the setters here write there and the next render() picks the values up.
 * With a window the plan is made inside render(); headless, render() only sets a flag, and the
 * first getter that needs the plan makes it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace qf {

Renderer::Renderer(const RendererOptions& options)
    : options_(options), quality_(QualityTier::forLevel(options.qualityTier)) {}

// Ids start at 1 because the counter is raised before use, and they are not reused after removal.
uint64_t Renderer::addOverlay(Overlay fn) {
    overlays_.push_back({++nextOverlay_, std::move(fn)});
    return nextOverlay_;
}

void Renderer::removeOverlay(uint64_t id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                   [id](const OverlayEntry& e) { return e.id == id; }),
                    overlays_.end());
}

void Renderer::setCursor(ImagePtr image, int hotX, int hotY) {
    cursor_ = std::move(image);
    cursorHotX_ = hotX;
    cursorHotY_ = hotY;
    cursorChanged();
}

// A refused size leaves the full screen flag unchanged as well.
void Renderer::requestResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;  // a profile without the screen size asks for 0 x 0
    ScreenState& s = Engine::current().screen();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
}

void Renderer::setDrawingSize(int width, int height) {
    if (width <= 0 || height <= 0) return;  // no window: the size stays the screen's
    ScreenState& s = Engine::current().screen();
    s.width = width;
    s.height = height;
}

void Renderer::setRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.1f, 1.0f); }

// Rounds to nearest, at least one pixel: 1280 x 720 at scale 0.5 gives 640 x 360.
void Renderer::sceneSize(int width, int height, int& sceneWidth, int& sceneHeight) const {
    sceneWidth = std::max(1, int(std::lround(float(width) * renderScale_)));
    sceneHeight = std::max(1, int(std::lround(float(height) * renderScale_)));
}

void Renderer::setFullScreen(bool on) { Engine::current().screen().fullScreen = on; }

bool Renderer::fullScreen() const { return Engine::current().screen().fullScreen; }

// A request is kept only if both sides are positive, so 640 x 0 is replaced whole. A viewport of
// half width and full height on a 1280 x 720 screen gives 640 x 720.
void Renderer::captureSize(const Camera& camera, int& width, int& height) const {
    if (width > 0 && height > 0) return;
    const ScreenState& s = Engine::current().screen();
    width = std::max(1, int(float(s.width) * math::clamp01(camera.viewport.width)));
    height = std::max(1, int(float(s.height) * math::clamp01(camera.viewport.height)));
}

// Const because the getters call it, so what it fills is mutable.
void Renderer::planFrame() const {
    const ScreenState& s = Engine::current().screen();
    int sceneW = 0, sceneH = 0;
    sceneSize(s.width, s.height, sceneW, sceneH);
    planner_.planFrame(plan_, sceneW, sceneH, settings_, quality_);
    lastCameras_.clear();
    for (const CameraPlan& c : plan_.cameras) lastCameras_.push_back(c.ref);
    planDeferred_ = false;
}

namespace {
// Objects switched off stay off the list: what the first frame will not draw waits
// until it is drawn.
void collectDrawn(const SceneObject& o, std::vector<const MeshRenderer*>& out) {
    // This skips the whole subtree, whereas a disabled renderer leaves out only itself.
    if (!o.activeSelf()) return;
    for (const MeshRenderer* r : o.components<MeshRenderer>())
        if (r->enabled()) out.push_back(r);
    for (const Transform* c : o.transform().children()) collectDrawn(c->object(), out);
}
}  // namespace

bool Renderer::prepareScene(Scene& staged) {
    std::vector<const MeshRenderer*> renderers;
    for (const SceneObject* root : staged.roots()) collectDrawn(*root, renderers);
    return preload(renderers);
}

void Renderer::render() {
    Engine& engine = Engine::current();
    const ScreenState& s = engine.screen();
    frameWidth_ = std::max(1, s.width);
    frameHeight_ = std::max(1, s.height);
    // A headless frame is planned only if something reads the plan.
    if (headless()) planDeferred_ = true;
    else planFrame();

    overlay_.clear();
    // An overlay added during this loop first runs next frame, and one removed still runs in this
    // one.
    auto copy = overlays_;  // an overlay may add or remove overlays
    for (auto& o : copy) o.fn(overlay_, s.width, s.height);

    drawFrame(plan_, overlay_);
    ++frames_;
}

}  // namespace qf
