#pragma once
#include <functional>
#include <deque>
#include <string>
#include <vector>

namespace qf {

class SceneObject;

// A loaded scene: its root objects. Objects of a scene that is still being built
// (an asynchronous load before activation) are not active in the hierarchy.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }

    // While the scene is being built: a further part of the build, run after the
    // builder and the parts added before it (a part may add more). An asynchronous
    // load runs one part a frame, so its loading screen keeps moving; any other load
    // runs them all at once.
    void buildLater(std::function<void()> part) { buildParts_.push_back(std::move(part)); }

private:
    friend class Engine;
    std::deque<std::function<void()>> buildParts_;
    int partsBuilt_ = 0;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<SceneObject*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// Progress of an asynchronous scene load: climbs to 0.9 while the scene is built,
// reads 1 with isDone once it is active. A later load request cancels it: isDone
// then reads true with `cancelled`, and the progress stays where it was.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool cancelled = false;
    bool allowSceneActivation = true;
};

}  // namespace qf
