/*
 * Sets up the engine for a run, registers the scenes and answers questions about them for the
 * program's start-up and its tools. The modules are installed first, with a window or without;
 * then scenes can be registered and looked up by index or name. The name helpers compare plain
 * strings with the registered names, so the two have to be changed together. Screenshots read the
 * last frame back from the renderer module.
 */
#include "scenes/Scenes.h"

#include <cstdio>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "scenes/ConsentScene.h"
#include "bots/Autopilot.h"
#include "bots/CityAutopilot.h"
#include "scenes/GalleryScene.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/RideTestScene.h"
#include "scenes/UiTestScene.h"
#include "screens/LoadingScreen.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/Engine.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "platform/AppServices.h"
#include "platform/AssetRoot.h"

namespace qf::content {

// The renderer is created first, because its failure decides whether the run is headless, but it
// is added last, after the modules for physics, sound, animation and UI. On a headless run the
// function returns early: no launch screen is shown, launched is not called and no sound device is
// opened.
void installModules(Engine& engine, bool& headless, const std::function<void()>& launched) {
    std::string why;
    RendererOptions options;
    options.fitDisplay = true;
    options.iconPath = AssetRoot::file("icons/app_icon_large.png").string();
    options.windowClass = AppServices::kApplicationIdentifier;
    options.remembered = rememberedWindow(engine.store());
    std::unique_ptr<Renderer> renderer = createRenderer(headless, options, &why);
    if (!renderer) {
        std::fprintf(stderr, "quillfarrow: no window (%s); running headless\n", why.c_str());
        headless = true;
        renderer = createRenderer(true);
    }
    // Must come after the fallback above, which can turn headless on.
    engine.screen().headless = headless;
    engine.addModule(std::make_unique<PhysicsWorld>());
    // The device opens last: a launch screen is on show while it does.
    AudioSystem& audio = engine.addModule(AudioSystem::create(true));
    engine.addModule(std::make_unique<AnimationSystem>());
    engine.addModule(std::make_unique<UiSystem>());
    engine.addModule(std::move(renderer));
    if (headless) return;
    // An empty function skips the launch screen as well as the call.
    if (launched) {
        showLaunchScreen(engine);
        launched();
    }
    if (!audio.openDevice()) std::fprintf(stderr, "quillfarrow: no sound device; the game runs silent\n");
}

void showLaunchScreen(Engine& engine) {
    buildLaunchScreen();
    engine.advanceFrame(0);
}

void installHeadlessModules(Engine& engine) {
    engine.addModule(std::make_unique<PhysicsWorld>());
    engine.addModule(AudioSystem::create(true));
    engine.addModule(std::make_unique<AnimationSystem>());
    engine.addModule(std::make_unique<UiSystem>());
    engine.addModule(createRenderer(true));
}

// The index and the name must each be unique, since either one can select a scene.
void registerScenes(Engine& engine) {
    engine.registerScene(0, "Consent", buildConsentScene);
    engine.registerScene(1, "Garage 1", buildMenuScene);
    engine.registerScene(2, "City 1", buildGameplayScene);
    // A scene with nothing in it: engine smoke runs and benchmarks.
    engine.registerScene(100, "empty", [](Scene&) { createObject("Empty"); });
    engine.registerScene(101, "gallery", buildGalleryScene);
    engine.registerScene(102, "ride-test", buildRideTestScene);
    engine.registerScene(103, "ui-test", buildUiTestScene);
}

// A plain launch asks for consent (once), then goes on to the menu.
std::string defaultScene() { return "Consent"; }

std::string sceneList(const Engine& engine) {
    std::string out;
    for (const std::string& s : engine.sceneNames()) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Splits each entry at its first space, so names may contain spaces themselves: "2 City 1" gives
// the index "2" and the name "City 1", and either of them returns "City 1".
std::string sceneName(const Engine& engine, const std::string& nameOrIndex) {
    if (!engine.hasScene(nameOrIndex)) return "";
    // sceneNames() reads "index name".
    for (const std::string& s : engine.sceneNames()) {
        const size_t space = s.find(' ');
        const std::string index = s.substr(0, space), name = s.substr(space + 1);
        if (nameOrIndex == name || nameOrIndex == index) return name;
    }
    return "";
}

bool sceneLeadsToRide(const std::string& scene) { return scene == "Consent" || scene == "Garage 1"; }

// Expects the registered name, not an index: "2" finds no autopilots, while "City 1" does.
// sceneName turns one into the other.
std::vector<std::string> sceneAutopilots(const std::string& scene) {
    if (scene == "City 1") return CityAutopilot::names();
    if (scene == "ride-test") return Autopilot::names();
    return {};
}

// Returns the reason for a failure, or an empty string when the file was written. The size check
// catches a call made before a frame has been drawn.
std::string writeScreenshot(Engine& engine, const std::string& path) {
    Renderer* r = engine.module<Renderer>();
    if (!r) return "nothing draws frames in this run";
    const Image frame = r->lastFrame();
    if (frame.width <= 0 || frame.height <= 0) return "no frame was drawn";
    return writePng(frame, path);
}

bool saveScreenshot(Engine& engine, const std::string& path) { return writeScreenshot(engine, path).empty(); }

}  // namespace qf::content
