#pragma once
#include <functional>
#include <string>
#include <vector>

namespace qf {
class Engine;
}

namespace qf::content {

// Adds the engine modules a run needs: physics, audio, animation, UI and a
// renderer (a window, or the null renderer when headless or when no display can
// be opened; `headless` is set to true in that case). Given `launched`, a window
// shows the loading screen at once (showLaunchScreen), then `launched` runs, then
// the sound device opens.
void installModules(Engine& engine, bool& headless, const std::function<void()>& launched = nullptr);
// Draws the loading screen into the window before any scene is built, in a frame in
// which no time passes (the game's --frames and --seconds do not count it). The next
// scene load takes the screen away.
void showLaunchScreen(Engine& engine);
// The same modules with no window and no sound device, as tests, bots and
// benchmarks run the game.
void installHeadlessModules(Engine& engine);
// Registers every scene the game can load, by build index and name.
void registerScenes(Engine& engine);
std::string defaultScene();
std::string sceneList(const Engine& engine);
// The registered name of a scene given by name or build index; empty when unknown.
std::string sceneName(const Engine& engine, const std::string& nameOrIndex);
// The consent scene and the menu: a plain launch goes through them to "City 1".
bool sceneLeadsToRide(const std::string& scene);
// The autopilots a scene offers; empty when it has none.
std::vector<std::string> sceneAutopilots(const std::string& scene);
// PNG of the last rendered frame.
bool saveScreenshot(Engine& engine, const std::string& path);
// The same, giving why it failed ("" when written).
std::string writeScreenshot(Engine& engine, const std::string& path);

}  // namespace qf::content
