#pragma once

namespace qf {
class SceneObject;
}

namespace qf::content {

// Puts one of each interface widget on a canvas under root, down the left side of
// the screen: a panel, a radial fill that keeps sweeping, a horizontal gauge, a
// slider, a button, a hold button, a scroll view of items, rich text, a
// frame-counter label and a button that plays the click sound.
void addGalleryWidgets(SceneObject& root);

}  // namespace qf::content
