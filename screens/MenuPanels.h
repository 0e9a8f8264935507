#pragma once
#include <string>

namespace qf {
class AudioSource;
class SceneObject;
}  // namespace qf

class BikeHandler;
class GarageUI;
class SettingsPanel;

namespace qf::content {

class BikeCatalog;

// The menu canvas with every panel of the menu controller (main menu, garage, mode
// and level selection, settings, daily bonus and wheel, exit prompt, loading screen,
// warning line), wired to `g`; the settings' music slider drives `music`.
void buildMenuCanvas(GarageUI& g, BikeHandler& handler, const BikeCatalog& catalog, AudioSource& music);

// The settings controls laid out on `panel` (stretched over it), wired to a new
// SettingsPanel on that object. Any panel of either scene can carry them.
SettingsPanel& buildSettingsControls(SceneObject& panel, bool inGameplay);

// The maker's page More Games opens, from assets/menu.json.
std::string moreGamesUrl();

}  // namespace qf::content
