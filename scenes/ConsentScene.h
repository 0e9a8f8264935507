#pragma once

namespace qf {
class Scene;
}

namespace qf::content {

// Scene 0, the first at launch: the consent dialog, the loading bar towards the
// menu, and the services that live for the whole run (ads, crash reporting).
void buildConsentScene(Scene& scene);

// The run-long services alone, for runs that start past the consent scene.
void buildPersistentServices();

}  // namespace qf::content
