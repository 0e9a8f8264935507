#pragma once
#include <string>

namespace qf {
class Scene;
class SceneObject;
}  // namespace qf

class SettingsPanel;

namespace qf::content {

// "Garage 1": a lit showroom with the catalogue's bikes on a turntable and an
// orbiting camera, the menu music, and the menu canvas with every panel of the
// menu controller (main menu, garage, mode and level selection, settings, daily
// bonus and wheel entry points, exit prompt, loading screen, warning line).
void buildMenuScene(Scene& scene);

// The settings controls laid out on `panel` (stretched over it), wired to a new
// SettingsPanel on that object. Any panel of either scene can carry them.
SettingsPanel& buildSettingsControls(SceneObject& panel, bool inGameplay);

// The maker's page More Games opens, from assets/menu.json.
std::string moreGamesUrl();

}  // namespace qf::content
