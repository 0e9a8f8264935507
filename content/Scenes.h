#pragma once
#include <string>

namespace qf {
class Engine;
}

namespace qf::content {

// Adds the engine modules a run needs: physics, audio, animation, UI and a
// renderer (a window, or the null renderer when headless or when no display can
// be opened; `headless` is set to true in that case).
void installModules(Engine& engine, bool& headless);
// Registers every scene the game can load, by build index and name.
void registerScenes(Engine& engine);
std::string defaultScene();
std::string sceneList(const Engine& engine);
// PNG of the last rendered frame.
bool saveScreenshot(Engine& engine, const std::string& path);

}  // namespace qf::content
