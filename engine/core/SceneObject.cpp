/*
 * Answers questions about a node by climbing its parents: scene, effective activity and pending
 * destruction all depend on the chain up to the root, so reparenting needs no cached copies
 * updated here. Activity changes and new components are handed on to the engine.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"

namespace qf {

SceneObject::SceneObject(std::string n) : name(std::move(n)), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::parent() const {
    return transform_.parent() ? &transform_.parent()->object() : nullptr;
}

Scene* SceneObject::scene() const {
    const SceneObject* o = this;
    while (o->parent()) o = o->parent();
    return o->scene_;
}

bool SceneObject::activeInHierarchy() const {
    const SceneObject* o = this;
    for (;;) {
        if (!o->activeSelf_ || !o->born_) return false;
        SceneObject* p = o->parent();
        if (!p) return o->scene_ && o->scene_->live();
        o = p;
    }
}

bool SceneObject::destroyPending() const {
    for (const SceneObject* o = this; o; o = o->parent())
        if (o->destroyPending_) return true;
    return false;
}

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    // Activity is compared before and after the flip, since the flag alone does not decide it:
    // switching on a child of an inactive parent gives false both times, and the engine is not
    // called.
    bool was = activeInHierarchy();
    activeSelf_ = on;
    bool now = activeInHierarchy();
    if (!Engine::exists()) return;
    if (!was && now) Engine::current().activate(*this);
    else if (was && !now) Engine::current().deactivate(*this);
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The component knows its object and is in the list before the engine hears of it.
    ref.object_ = this;
    components_.push_back(std::move(c));
    Engine::current().componentAttached(ref);
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? &t->object() : nullptr;
}

}  // namespace qf
