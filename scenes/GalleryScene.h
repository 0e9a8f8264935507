#pragma once

namespace qf {
class Scene;
}

namespace qf::content {

// A scene for the eye that shows everything the renderer draws: each procedural
// shape, a sun with point and spot lights, fog, a fountain of particles, a skid
// strip, a scrolling dashed line, a blob shadow, glass and glow, and one of each
// interface widget down the left side.
void buildGalleryScene(Scene& scene);

}  // namespace qf::content
