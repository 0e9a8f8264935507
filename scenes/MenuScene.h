#pragma once
#include <string>

namespace qf {
class Scene;
class SceneObject;
}  // namespace qf

namespace qf::content {

// "Garage 1": a lit showroom with the catalogue's bikes on a turntable and an
// orbiting camera, the menu music, and the menu canvas (screens/MenuPanels).
void buildMenuScene(Scene& scene);

}  // namespace qf::content
