/*
 * Gives an Engine its audio and animation modules and registers the one scene it can load, which
 * is also the default.
 */
#include "content/Scenes.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace qf::content {

void installModules(Engine& engine, bool& headless) {
    engine.addModule(AudioSystem::create(headless));
    engine.addModule(std::make_unique<AnimationSystem>());
}

void registerScenes(Engine& engine) {
    // A scene with nothing in it: engine smoke runs and benchmarks.
    engine.registerScene(100, "empty", [](Scene&) { createObject("Empty"); });
}

std::string defaultScene() { return "empty"; }

std::string sceneList(const Engine& engine) {
    std::string out;
    // The separator goes in front of a name once something is already listed, so names a and b
    // give "a, b".
    for (const std::string& s : engine.sceneNames()) out += (out.empty() ? "" : ", ") + s;
    return out;
}

bool saveScreenshot(Engine& engine, const std::string& path) {
    (void)engine;
    (void)path;
    return false;
}

}  // namespace qf::content
