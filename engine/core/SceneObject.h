#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace qf {

class Scene;

// A node of a scene: name, tag, layer, active flag, transform and components.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const;
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    // Active itself, every parent active, and part of a running scene.
    bool activeInHierarchy() const;
    void setActive(bool on);
    bool compareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }

    template <class T>
    T* component() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyPending_) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyPending_) out.push_back(p);
        return out;
    }
    // Depth first, this object included; inactive objects only with includeInactive.
    template <class T>
    T* componentInChildren(bool includeInactive = false) {
        return firstInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> componentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* componentInParent() {
        for (SceneObject* o = this; o; o = o->parent())
            if (T* p = o->component<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components_; }

    // Child object by name (or path "a/b").
    SceneObject* findChild(std::string_view path) const;
    // Destroy was asked for this object or one of its parents.
    bool destroyPending() const;

private:
    friend class Engine;
    friend class Component;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        auto add = [&](SceneObject& o) {
            for (auto& c : o.components_)
                if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyPending_) out.push_back(p);
            return true;
        };
        walk(includeInactive || activeInHierarchy(), includeInactive, add);
    }
    template <class T>
    T* firstInChildren(bool includeInactive) {
        T* found = nullptr;
        auto look = [&](SceneObject& o) {
            found = o.component<T>();
            return found == nullptr;
        };
        walk(includeInactive || activeInHierarchy(), includeInactive, look);
        return found;
    }
    // Visits this object and those under it, depth first, until fn returns false.
    // Activity is passed down: with `active` false nothing here is visited, and a child
    // is active when its parent is and it is active and born itself (or with
    // includeInactive). SkipDying leaves out objects whose destroy was asked for, with
    // what is under them.
    template <bool SkipDying = false, class Fn>
    bool walk(bool active, bool includeInactive, Fn& fn) {
        if (!active || (SkipDying && destroyPending_)) return true;
        if (!fn(*this)) return false;
        for (Transform* c : transform_.children()) {
            SceneObject& o = c->object();
            if (!o.walk<SkipDying>(includeInactive || (o.activeSelf_ && o.born_), includeInactive, fn)) return false;
        }
        return true;
    }
    void attach(std::unique_ptr<Component> c);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;   // root objects only; children ask their root
    bool activeSelf_ = true;
    bool born_ = false;        // false while a template or scene is still being built
    bool destroyPending_ = false;
    bool destroyed_ = false;   // its components had onDestroy
    size_t poolIndex_ = 0;     // place in the engine's object list
};

// Shows or hides the object o refers to, where it refers to one.
inline void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}
// Shows or hides the object that carries the component c refers to.
template <class T>
void showOwner(const Ref<T>& c, bool on) {
    if (T* p = c.get()) p->object().setActive(on);
}

}  // namespace qf
