#include "engine/render/GLRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRenderer.h"

namespace qf {
namespace {

// A missing or unreadable icon leaves the system's default one.
void setWindowIcon(SDL_Window* window, const std::string& path) {
    std::optional<Image> icon = loadImage(path);
    if (!icon) return;
    // The surface borrows the icon's pixels instead of copying them, so it has to be freed before
    // icon goes out of scope.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                        icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

}  // namespace

GLRenderer::GLRenderer(const RendererOptions& options) : Renderer(options) {}

std::unique_ptr<GLRenderer> GLRenderer::open(const RendererOptions& options, std::string& error) {
    std::unique_ptr<GLRenderer> r(new GLRenderer(options));
    // A failed init may stop at any step; dropping the object runs the destructor, which checks
    // each handle before freeing it.
    if (!r->init(error)) return nullptr;
    return r;
}

bool GLRenderer::init(std::string& error) {
    // SDL reads the class when its video starts, from these variables only.
    if (!options_.windowClass.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options_.windowClass.c_str(), 1);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.windowClass.c_str(), 1);
    }
    // The game takes keys, never typed text, so X's compose table is of no use to it;
    // parsing the system's whole table when SDL opens its input method costs every
    // windowed start several milliseconds. A table the player set is left alone.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // Without a display SDL falls back to drivers that draw nowhere; that is the
    // headless case, unless someone asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
        error = "no display (SDL video driver '" + name + "')";
        return false;
    }
    // Gamepads are a bonus: a machine without them still gets a window.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing happens offscreen
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    bool full = options_.fullScreen;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = std::max(1, options_.width), h = std::max(1, options_.height);
    if (options_.fitDisplay) {
        std::vector<ScreenRect> usable;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayUsableBounds(i, &r) == 0) usable.push_back({r.x, r.y, r.w, r.h});
        }
        const WindowPlacement p = placeWindow(usable, options_.remembered);
        x = p.rect.x, y = p.rect.y, w = p.rect.w, h = p.rect.h;
        full = full || p.fullScreen;
    }
    if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), x, y, w, h, flags);
    if (!window_) {
        error = std::string("window: ") + SDL_GetError();
        return false;
    }
    if (!options_.iconPath.empty()) setWindowIcon(window_, options_.iconPath);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    swapInterval_ = options_.vsync ? 1 : 0;
    SDL_GL_SetSwapInterval(swapInterval_);
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // GLEW asks for the GLX extension string, which a core context may refuse;
    // the core entry points load regardless.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    if (const GLubyte* r = glGetString(GL_RENDERER)) {
        const std::string name = reinterpret_cast<const char*>(r);
        for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
            if (name.find(soft) != std::string::npos) softwareGL_ = true;
    }
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    maxTextureSize_ = std::max(0, int(maxTexture));
    gpu_ = std::make_unique<Gpu>();
    if (!gpu_->drawer.init(error) || !gpu_->overlay.init(error) || !gpu_->post.init(error)) return false;
    if (softwareGL_) {
        gpu_->drawer.setHandOverTriangles(12000);
        gpu_->textures.setMipmapsOnCpu(true);
    }
    SDL_DisableScreenSaver();
    windowed_ = {x, y, w, h};
    if (!full) SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    updateScreen();
    return true;
}

GLRenderer::~GLRenderer() {
    // Deleting GL objects needs a live context, and the context needs its window, so the three go
    // in this order.
    gpu_.reset();
    if (sdlCursor_) SDL_FreeCursor(sdlCursor_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays up for the rest of the process: shutting it down unloads the
    // X and GL client libraries, whose few lasting allocations then read as leaks
    // of unknown code, and a later window would load them all again.
    if (sdlStarted_) SDL_EnableScreenSaver();
}

void GLRenderer::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

void GLRenderer::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

WindowPlacement GLRenderer::placement() const {
    return {windowed_, (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0};
}

void GLRenderer::updateScreen() {
    if (!Engine::exists()) return;
    ScreenState& s = Engine::current().screen();
    bool full = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    int dw = 0, dh = 0;
    drawableSize(dw, dh);
    if (full && requestedW_ > 0 && requestedH_ > 0) {
        s.width = requestedW_;
        s.height = requestedH_;
    } else if (drawingW_ > 0 && drawingH_ > 0) {
        s.width = drawingW_;
        s.height = drawingH_;
    } else {
        // The interface is laid out at the window's own pixels; the render scale
        // shrinks only the 3D scene beneath it.
        s.width = std::max(1, dw);
        s.height = std::max(1, dh);
    }
    s.fullScreen = full;
    s.headless = false;
    // Full screen hides where the window was; the last windowed place is what comes back.
    if (!full && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
}

SdlEventPump::Handlers GLRenderer::handlers() {
    SdlEventPump::Handlers h;
    h.quit = [] { Engine::current().quit(); };
    h.focusLost = [this] {
        // The placement is stored only under fitDisplay, the one mode in which init reads a
        // remembered placement.
        if (options_.fitDisplay) rememberWindow(Engine::current().store(), placement());
        Engine::current().saveStore();
    };
    h.toggleFullScreen = [this] { setFullScreen(!fullScreen()); };
    h.resized = [this] { updateScreen(); };
    return h;
}

void GLRenderer::beginFrame() {
    // The driver is called only when the engine's setting differs from the interval last asked
    // for, not on every frame.
    if (const bool vsync = Engine::current().time().vSync; vsync != (swapInterval_ == 1)) {
        swapInterval_ = vsync ? 1 : 0;
        SDL_GL_SetSwapInterval(swapInterval_);
    }
    int ww = 0, wh = 0;
    windowSize(ww, wh);
    const ScreenState& s = Engine::current().screen();
    // The pump gets both sizes, as the window is measured in SDL units and the screen in drawing
    // pixels. Events may resize the window, so the screen state is worked out again afterwards.
    events_.pump(Engine::current().input(), ww, wh, s.width, s.height, handlers());
    updateScreen();
}

void GLRenderer::requestResolution(int width, int height, bool full) {
    if (width <= 0 || height <= 0) return;
    if (full) {
        // The display keeps its desktop mode; only the drawing size changes. A request for
        // 1280x720 on a 1920x1080 display draws at 1280x720 and is stretched by drawFrame.
        requestedW_ = width, requestedH_ = height;
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // In a window the window itself takes the size, and a leftover request would come back at
        // the next switch to full screen.
        requestedW_ = requestedH_ = 0;
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, width, height);
    }
    updateScreen();
    // Window managers may take a while; the asked size holds meanwhile.
    ScreenState& s = Engine::current().screen();
    s.width = width, s.height = height, s.fullScreen = full;
}

void GLRenderer::setFullScreen(bool on) {
    requestedW_ = requestedH_ = 0;
    const bool wasFull = fullScreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    const ScreenRect before = windowed_;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nothing restores the window: the last windowed size
    // and place are put back by hand (with one, this is what it would do anyway).
    if (!on && wasFull && before.w > 0 && before.h > 0) {
        SDL_SetWindowSize(window_, before.w, before.h);
        SDL_SetWindowPosition(window_, before.x, before.y);
    }
    updateScreen();
    Engine::current().screen().fullScreen = on;
}

void GLRenderer::setDrawingSize(int width, int height) {
    // updateScreen needs both values above 0, so passing 0 or less for either one turns the fixed
    // size off.
    drawingW_ = std::max(0, width);
    drawingH_ = std::max(0, height);
    updateScreen();
}

void GLRenderer::setRenderScale(float scale) {
    renderScale_ = std::clamp(scale, 0.1f, 1.0f);
    // A fixed drawing size takes precedence in updateScreen and would hide the new scale, so it is
    // cleared.
    drawingW_ = drawingH_ = 0;
    updateScreen();
}

void GLRenderer::setNeverSleep(bool on) {
    Renderer::setNeverSleep(on);
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

int GLRenderer::displayWidth() const {
    SDL_DisplayMode m;
    // The display index is negative when SDL cannot tell; display 0 is asked then, and the
    // configured width is the last resort.
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &m) == 0) return m.w;
    return options_.width;
}

int GLRenderer::displayHeight() const {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &m) == 0) return m.h;
    return options_.height;
}

bool GLRenderer::preload(const std::vector<const MeshRenderer*>& renderers) {
    if (!gpu_) return true;
    // A share a frame that leaves room for the loading screen's own drawing within
    // the frame budget (a large image with its mipmaps takes tens of ms in software GL).
    using Clock = std::chrono::steady_clock;
    constexpr auto kShare = std::chrono::milliseconds(40);
    const auto start = Clock::now();
    bool found = false;
    auto due = [&] { return found && Clock::now() - start >= kShare; };
    [&] {
        for (const MeshRenderer* r : renderers) {
            for (const MeshPtr* m : {&r->mesh, &r->farMesh}) {
                if (!*m || gpu_->meshes.has(**m)) continue;
                if (due()) return;
                gpu_->meshes.bind(**m, drawnFrames_);
                found = true;
            }
            if (!gpu_->textures.has(r->material.texture, true)) {
                if (due()) return;
                gpu_->textures.get(r->material.texture, drawnFrames_, true);
                found = true;
            }
        }
    }();
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return !found;
}

void GLRenderer::cursorChanged() {
    if (sdlCursor_) {
        // SDL goes back to its default cursor when the active one is freed, so a failure further
        // down leaves the default showing.
        SDL_FreeCursor(sdlCursor_);
        sdlCursor_ = nullptr;
    }
    if (!cursor_ || cursor_->width <= 0 || cursor_->height <= 0) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        return;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(cursor_->rgba.data()), cursor_->width,
                                                        cursor_->height, 32, cursor_->width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    // SDL rejects a hot spot outside the image; on a 32 pixel wide cursor, 40 becomes 31.
    sdlCursor_ = SDL_CreateColorCursor(s, std::clamp(cursorHotX_, 0, cursor_->width - 1),
                                       std::clamp(cursorHotY_, 0, cursor_->height - 1));
    SDL_FreeSurface(s);
    if (sdlCursor_) SDL_SetCursor(sdlCursor_);
}

// A result of 0 with antiAliasing on is what makes fxaa() true, so a tier gets multisampling or
// the FXAA pass, not both.
int GLRenderer::msaaSamples() const { return softwareGL_ || !quality_.antiAliasing ? 0 : quality_.msaaSamples; }

bool GLRenderer::fxaa() const { return quality_.antiAliasing && msaaSamples() == 0; }

void GLRenderer::drawCameras(const FramePlan& plan, const GLRenderTarget& target) {
    // With no camera the frame stays clear: there are no edges to smooth.
    if (!fxaa() || plan.cameras.empty()) {
        for (const CameraPlan& cp : plan.cameras) drawCamera(cp, target);
        return;
    }
    GLRenderTarget& scene = gpu_->aliased;
    scene.ensure(target.width(), target.height(), 0);
    scene.bind();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraPlan& cp : plan.cameras) drawCamera(cp, scene);
    gpu_->post.antiAlias(scene, target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::drawCamera(const CameraPlan& cp, const GLRenderTarget& target) {
    const int samples = msaaSamples();
    if (cp.post) {
        // The post pass handles multisampling, clearing and placement itself, so the cases below
        // do not apply to it.
        gpu_->post.run(gpu_->drawer, cp, settings_, samples, target, drawnFrames_);
        return;
    }
    if (samples > 0 && cp.clearMode == ClearMode::SolidColor) {
        // Multisampled on its own, then resolved into its rectangle of the target.
        GLRenderTarget& ms = gpu_->cameraSamples;
        ms.ensure(cp.width, cp.height, samples);
        ms.bind();
        // Drawn at the origin of a target of the camera's own size; the blit below moves it to the
        // camera's x and y.
        gpu_->drawer.draw(cp, settings_, 0, 0, cp.width, cp.height, cp.clearMode, cp.clearColor, drawnFrames_);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ms.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer());
        // Source and destination rectangles are the same size, as GL requires when resolving
        // samples. Depth is not copied, so a later camera drawn over this one does not see its
        // depth.
        glBlitFramebuffer(0, 0, cp.width, cp.height, cp.x, cp.y, cp.x + cp.width, cp.y + cp.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // Cameras drawn over others share the target's depth, so they draw straight in.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    gpu_->drawer.draw(cp, settings_, cp.x, cp.y, cp.width, cp.height, cp.clearMode, cp.clearColor, drawnFrames_);
}

void GLRenderer::drawFrame(const FramePlan& plan, const DrawList2D& overlay) {
    ++drawnFrames_;
    const int sw = std::max(1, plan.width), sh = std::max(1, plan.height);
    const int w = frameWidth_ > 0 ? frameWidth_ : sw, h = frameHeight_ > 0 ? frameHeight_ : sh;
    GLRenderTarget& frame = gpu_->frame;
    frame.ensure(w, h, 0);
    gpu_->drawer.upload(plan);
    auto clear = [](const GLRenderTarget& t) {
        t.bind();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (sw == w && sh == h) {
        clear(frame);
        drawCameras(plan, frame);
    } else {
        // The scene at its share, stretched once into the full-size frame the
        // interface is drawn into.
        GLRenderTarget& scene = gpu_->scene;
        scene.ensure(sw, sh, 0);
        clear(scene);
        drawCameras(plan, scene);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.framebuffer());
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer());
    gpu_->overlay.draw(overlay, w, h, drawnFrames_);
    shown_ = &frame;

    int dw = 0, dh = 0;
    drawableSize(dw, dh);
    gpu_->post.present(frame, dw, dh);
    SDL_GL_SwapWindow(window_);

    if (drawnFrames_ % 120 == 0) {
        gpu_->meshes.sweep(drawnFrames_, 600);
        gpu_->textures.sweep(drawnFrames_, 600);
    }
}

Image GLRenderer::readTarget(const GLRenderTarget& target) const {
    const int w = target.width(), h = target.height();
    Image img(w, h, Color::black());
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
    // Makes GL pack rows without padding, matching the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; frames are opaque whatever alpha was written.
    const size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = &img.rgba[size_t(y) * stride];
        // Rows are copied in reverse: with h = 3, image row 0 comes from GL row 2. Each fourth
        // byte is alpha and is then forced to 255.
        std::memcpy(dst, &rows[size_t(h - 1 - y) * stride], stride);
        for (size_t x = 3; x < stride; x += 4) dst[x] = 255;
    }
    return img;
}

Image GLRenderer::lastFrame() {
    // Nothing has been drawn yet, so a black picture of the current screen size is returned.
    if (!shown_) {
        const ScreenState& s = Engine::current().screen();
        return Image(s.width, s.height, Color::black());
    }
    return readTarget(*shown_);
}

Image GLRenderer::capture(Camera& camera, int width, int height) {
    captureSize(camera, width, height);
    // Planned into a plan and a target kept for captures, so the frame on show is left alone.
    // drawnFrames_ does not advance, and no overlay is drawn.
    planner_.planCapture(capturePlan_, camera, width, height, settings_, quality_);
    gpu_->drawer.upload(capturePlan_);
    GLRenderTarget& target = gpu_->capture;
    target.ensure(width, height, 0);
    target.bind();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawCameras(capturePlan_, target);
    return readTarget(target);
}

}  // namespace qf
