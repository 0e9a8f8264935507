#pragma once

namespace qf {
class SceneObject;
class UiImage;
}  // namespace qf

namespace qf::content {

// The game's loading screen: its title over an empty ring that fills as the load
// goes on, and "Loading...", on a dark panel stretched over `canvas`.
struct LoadingScreen {
    SceneObject* panel = nullptr;
    UiImage* ring = nullptr;  // radial fill, 0 to 1
};
LoadingScreen buildLoadingScreen(SceneObject& canvas);

// What a window shows while the first scene is built at launch: the loading screen
// on a canvas of its own in the scene running now (the next load destroys it).
void buildLaunchScreen();

}  // namespace qf::content
