#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"
#include "engine/core/EventList.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"

namespace qf {

class KeyValueStore;

// The drawable area in pixels; the window keeps it current, headless runs keep 1280x720.
struct ScreenState {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool headless = true;
};

// A template builds a fresh hierarchy and returns its root.
using Template = std::function<SceneObject&()>;

// The engine: objects, scenes, clocks, routines, tweens, input and the frame loop.
// One engine runs at a time; Engine::current() reaches it.
//
// One frame (advanceFrame):
//  1. platform events and input
//  2. activation of a scene whose asynchronous load finished
//  3. physics: per fixed step (at most maxStepsPerFrame): first-frame step of new
//     components, onPhysicsStep, the world step, contact callbacks
//  4. onFirstFrame of new components, then onFrame
//  5. routines, delayed calls, tweens
//  6. animators
//  7. onLateFrame
//  8. interface pass, then rendering
//  9. end-of-frame waits, deferred destruction, a pending synchronous scene load,
//     a save of whatever the store holds unsaved
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // ---- frame loop
    void advanceFrame(float dt);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Input& input() { return input_; }
    ScreenState& screen() { return screen_; }
    Random& random() { return random_; }
    Tweens& tweens() { return tweens_; }
    RoutineScheduler& routines() { return routines_; }

    // ---- modules (physics world, renderer, audio, ...)
    template <class T>
    T& addModule(std::unique_ptr<T> m) {
        T& ref = *m;
        modules_.push_back(std::move(m));
        return ref;
    }
    template <class T>
    T* module() const {
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<T*>(m.get())) return p;
        return nullptr;
    }

    // ---- store
    KeyValueStore& store() { return *store_; }
    void setStore(std::unique_ptr<KeyValueStore> store);
    // Flushes the store (the end of any frame that changed it, scene switch, quit,
    // focus loss, minimise). False when the
    // write failed; onSaveFailed hears of it too, whoever asked for the save.
    bool saveStore();
    EventList<> onSaveFailed;

    // ---- quitting
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    EventList<> onQuit;

    // ---- objects
    // A new object in the scene being built, else the running scene. While a
    // template or scene is being built the object is not yet active.
    SceneObject& createObject(std::string name = "Object", SceneObject* parent = nullptr);
    SceneObject& instantiate(const Template& t, SceneObject* parent = nullptr);
    SceneObject& instantiate(const Template& t, SceneObject* parent, const Vec3& position, const Quat& rotation);
    // Deferred to the end of the frame (or `delay` seconds of scaled time later).
    void destroy(SceneObject& object, float delay = 0);
    void destroy(Component& component);
    void keepAcrossLoads(SceneObject& object);

    // ---- lookups (active objects only, in hierarchy order)
    SceneObject* find(std::string_view nameOrPath) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        lookThrough(includeInactive, [&](SceneObject& o) {
            found = o.component<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        lookThrough(includeInactive, [&](SceneObject& o) {
            for (auto& c : o.allComponents())
                if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyPending_) out.push_back(p);
            return true;
        });
        return out;
    }
    // Visits objects depth first until fn returns false.
    void forEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& fn) const;
    // The same walk for a visitor that changes nothing: no copies of the child lists,
    // and a child is active when its parent is and it is active and born itself.
    template <class Fn>
    void lookThrough(bool includeInactive, Fn&& fn) const {
        for (Scene* s : {active_, persistent_.get()})
            for (SceneObject* r : s->roots_)
                if (!r->walk<true>(includeInactive || r->activeInHierarchy(), includeInactive, fn)) return;
    }

    // ---- scenes
    void registerScene(int buildIndex, std::string name, SceneBuilder builder);
    bool hasScene(std::string_view nameOrIndex) const;
    // Switch at the end of this frame. False for an unknown scene.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    // Loads at once, outside the frame loop (start-up and tests).
    bool loadSceneNow(std::string_view nameOrIndex);
    Scene* activeScene() const { return active_; }
    Scene& persistentScene() const { return *persistent_; }
    int sceneCount() const { return int(registry_.size()); }
    // "index name" of every registered scene, in build index order.
    std::vector<std::string> sceneNames() const;

    // ---- internal wiring used by SceneObject, Component and Transform
    void reparent(SceneObject& o, SceneObject* newParent);
    void activate(SceneObject& o);
    void deactivate(SceneObject& o);
    // Moves a component to the state its flags and its object call for.
    void settle(Component& c, bool dying = false);
    void componentAttached(Component& c);
    void componentDeleted(Component& c);
    // The component's per-frame hook is the default one: it is not called again.
    void hookIdle(Component& c, uint8_t hook);
    // Its live or started flag changed.
    void noteRunning(Component& c);
    bool staging() const { return staging_ > 0; }

    // ---- delayed calls (Component::callLater)
    void callLater(Component& owner, float seconds, float interval, std::function<void()> fn, std::string name);
    void cancelCalls(const Component& owner, const std::string* name);
    bool isCallPending(const Component& owner, const std::string* name) const;

private:
    struct RegisteredScene {
        int buildIndex;
        std::string name;
        SceneBuilder builder;
    };
    struct DelayedCall {
        Ref<Component> owner;
        const Component* ownerPtr;
        std::string name;
        double due;
        float interval;  // > 0 repeats
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct PendingLoad {
        const RegisteredScene* scene;
        std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
        std::unique_ptr<Scene> built;
        bool drawn = false;  // a frame has been drawn since the request (its loading screen)
        bool prepared = false;  // every module has done its share for the built scene
    };

    const RegisteredScene* lookupScene(std::string_view nameOrIndex) const;
    // The builder and, unless `allParts` is false, every part it added.
    std::unique_ptr<Scene> buildScene(const RegisteredScene& rs, bool allParts = true);
    void runBuildPart(Scene& s);
    static float buildProgress(const Scene& s);
    void switchTo(std::unique_ptr<Scene> next);
    void destroyScene(Scene& s);
    // A newer load request replaces the pending one: what it built is destroyed and
    // its operation ends as cancelled.
    void cancelPendingLoad();
    void destroyNow(SceneObject& o);
    void destroyComponentNow(Component& c);
    void freeObject(SceneObject& o);
    void runPendingStarts();
    void runDelayedCalls();
    void processDestroyQueue();
    void compactComponents();
    void born(SceneObject& o);
    void physicsStep();
    std::shared_ptr<AsyncOperation> startAsync(const RegisteredScene* rs);
    void forEachModule(const std::function<void(EngineModule&)>& fn);

    TimeState time_;
    ScreenState screen_;
    Input input_;
    Random random_;
    Tweens tweens_;
    RoutineScheduler routines_;
    std::unique_ptr<KeyValueStore> store_;
    std::vector<std::unique_ptr<EngineModule>> modules_;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // owner of every object
    std::vector<Component*> components_;                  // dispatch order = creation order
    // Per component, what the frame loops skip: the hooks it left as they were, and
    // kNotRunning while it is not live or not started (most of a city's components).
    std::vector<uint8_t> idleHooks_;
    // Per hook, the indices that pass those flags, made again after any flag changed
    // (flagsVersion_ counts the changes); a loop falls back to the flags from the
    // first change on, so what a hook does to the others counts in the same loop.
    struct HookList {
        std::vector<uint32_t> indices;
        uint64_t version = ~uint64_t(0);
    };
    HookList hookLists_[4];
    uint64_t flagsVersion_ = 0;
    void runHook(int list, uint8_t hook, void (Component::*fn)());
    bool componentsDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    std::vector<DelayedCall> delayed_;

    std::vector<RegisteredScene> registry_;
    std::unique_ptr<Scene> activeOwned_;
    Scene* active_ = nullptr;
    std::unique_ptr<Scene> persistent_;
    Scene* buildTarget_ = nullptr;
    std::optional<PendingLoad> pending_;
    int staging_ = 0;
    bool quitRequested_ = false;
    bool quitSaved_ = false;
    double accumulator_ = 0;
    bool shuttingDown_ = false;

    static Engine* current_;
};

// Shorthands for the running engine.
inline SceneObject& createObject(std::string name = "Object", SceneObject* parent = nullptr) {
    return Engine::current().createObject(std::move(name), parent);
}
inline SceneObject& instantiate(const Template& t, SceneObject* parent = nullptr) {
    return Engine::current().instantiate(t, parent);
}
inline SceneObject& instantiate(const Template& t, SceneObject* parent, const Vec3& p, const Quat& r) {
    return Engine::current().instantiate(t, parent, p, r);
}
inline void destroy(SceneObject& o, float delay = 0) { Engine::current().destroy(o, delay); }
inline void destroy(Component& c) { Engine::current().destroy(c); }

}  // namespace qf
