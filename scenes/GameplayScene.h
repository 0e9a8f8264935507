#pragma once
#include <string>

namespace qf {
class Scene;
}

namespace qf::content {

// How the next "City 1" is built. Tests and benchmarks leave traffic out where
// cars would only cost time.
struct GameplaySceneOptions {
    bool traffic = true;
    float fuel = -1;  // the main tank's fill at the start, 0 to 1; below 0: full, as built
};
void setGameplaySceneOptions(const GameplaySceneOptions& options);
const GameplaySceneOptions& gameplaySceneOptions();
// The bot of every following "City 1" (a CityAutopilot name); empty: the player rides.
void setGameplayAutopilot(const std::string& name);

// "City 1": the city with its traffic, the chase camera, the gameplay controller
// with every scene field wired (bike templates in garage order, spawn points, stunt
// props, level parents, effect templates, siren and button sounds) and the HUD's
// control layer in the hand layout the stored "Controls" picks. Keyboard riding
// works beside the on-screen controls.
void buildGameplayScene(Scene& scene);

}  // namespace qf::content
