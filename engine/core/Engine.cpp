/*
 * Owns the scene objects and drives them through waking, running, destruction and scene switches,
 * one advanceFrame call at a time. Activity changes end in settle, which compares a component's
 * flags with its object's state and fires the matching callbacks. Objects made inside a template
 * or scene builder are staged: they stay unborn, and therefore inactive, until the finished tree
 * is passed to born and then activate. destroy() only queues; processDestroyQueue does the work at
 * the end of the frame or during a scene switch. components_ and idleHooks_ are parallel arrays
 * indexed by dispatchIndex_, and a deleted component leaves a null slot until compactComponents,
 * so loops that walk by index survive changes made by callbacks.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/store/KeyValueStore.h"

namespace qf {

Engine* Engine::current_ = nullptr;

// current_ is set before the store and the scenes are made, so their constructors can already
// reach Engine::current(). A second engine throws before touching it, and since its destructor
// does not run after that, the first engine stays registered.
Engine::Engine() {
    if (current_) throw std::logic_error("only one Engine may run at a time");
    current_ = this;
    store_ = std::make_unique<KeyValueStore>();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistent_->live_ = true;
    activeOwned_ = std::make_unique<Scene>("Untitled", -1);
    activeOwned_->live_ = true;
    active_ = activeOwned_.get();
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Every live object gets its disable and destroy steps, as on quit.
    cancelPendingLoad();
    // Scenes go first because their onDisable and onDestroy callbacks may still use routines,
    // tweens, delayed calls and modules, which are cleared only afterwards.
    for (Scene* s : {active_, persistent_.get()})
        if (s) destroyScene(*s);
    routines_.clear();
    tweens_.clear();
    delayed_.clear();
    objects_.clear();
    while (!modules_.empty()) modules_.pop_back();  // reverse order of adding
    // Cleared last, so that the destructors of objects and modules above can still call
    // Engine::current().
    current_ = nullptr;
}

Engine& Engine::current() {
    if (!current_) throw std::logic_error("no Engine is running");
    return *current_;
}

bool Engine::exists() { return current_ != nullptr; }

void Engine::setStore(std::unique_ptr<KeyValueStore> store) {
    // store_ is dereferenced without a check elsewhere, so a null argument keeps the present
    // store.
    if (store) store_ = std::move(store);
}

bool Engine::saveStore() {
    if (store_->save()) return true;
    onSaveFailed.invoke();
    return false;
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject& o = *owned;
    o.poolIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    // An object is born at once only outside staging and under a born parent. Until then it does
    // not count as active, so components attached to it do not wake.
    o.born_ = staging_ == 0 && (!parent || parent->born_);
    if (parent) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o.transform_);
        o.transform_.invalidate();
    } else {
        Scene* s = buildTarget_ ? buildTarget_ : active_;
        // Only a root holds its scene. A child has a null scene_ and is listed by its parent
        // instead; reparent and destroyNow rely on this split to know where to unlink an object.
        o.scene_ = s;
        s->roots_.push_back(&o);
    }
    return o;
}

// Marks the whole subtree before any callback runs, so a component that wakes in one branch
// already finds the other branches active.
void Engine::born(SceneObject& o) {
    o.born_ = true;
    for (Transform* c : o.transform_.children_) born(c->object());
}

// staging_ is a count, not a flag, because templates nest. An inner call takes it from 1 to 2 and
// back to 1, so it skips the activation; the outer call brings it to 0 and wakes the complete tree
// once. Under an unborn parent the new tree also stays unborn, and comes to life with that parent.
SceneObject& Engine::instantiate(const Template& t, SceneObject* parent) {
    ++staging_;
    SceneObject* root = nullptr;
    try {
        root = &t();
    } catch (...) {
        // Without this, a template that throws would leave the count raised and objects created
        // later would stay unborn.
        --staging_;
        throw;
    }
    --staging_;
    if (parent) reparent(*root, parent);
    if (staging_ == 0 && (!parent || parent->born_)) {
        born(*root);
        if (root->activeInHierarchy()) activate(*root);
    }
    return *root;
}

SceneObject& Engine::instantiate(const Template& t, SceneObject* parent, const Vec3& position,
                                 const Quat& rotation) {
    ++staging_;
    SceneObject* root = nullptr;
    try {
        root = &t();
    } catch (...) {
        --staging_;
        throw;
    }
    if (parent) reparent(*root, parent);
    // Parent, position and rotation are set before born and activate, so onWake already sees the
    // final placement.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    --staging_;
    if (staging_ == 0 && (!parent || parent->born_)) {
        born(*root);
        if (root->activeInHierarchy()) activate(*root);
    }
    return *root;
}

// Moves an object and fires callbacks only if the move changes its activity: from an inactive
// parent to an active one it is activated, between two active parents nothing fires. A null parent
// makes it a root of the scene it was in.
void Engine::reparent(SceneObject& o, SceneObject* newParent) {
    bool was = o.activeInHierarchy();
    // Read before unlinking, while the object can still be traced to its scene.
    Scene* oldScene = o.scene();
    Transform& t = o.transform_;
    if (t.parent_) {
        t.parent_->detachChild(&t);
    } else if (o.scene_) {
        auto& r = o.scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), &o), r.end());
    }
    if (newParent) {
        t.parent_ = &newParent->transform_;
        newParent->transform_.children_.push_back(&t);
        o.scene_ = nullptr;
    } else {
        t.parent_ = nullptr;
        Scene* s = oldScene ? oldScene : active_;
        o.scene_ = s;
        s->roots_.push_back(&o);
    }
    ++Transform::hierarchyVersion_;
    t.invalidate();
    bool now = o.activeInHierarchy();
    // Runs once the links on both sides are complete, so callbacks see the new hierarchy.
    if (!was && now) activate(o);
    else if (was && !now) deactivate(o);
}

// The one place a component's lifecycle moves. It wakes the first time its object
// is active in the hierarchy; it is enabled while it is enabled and its object is
// active, disabled otherwise, and its routines stop with its object's activity. A
// dying component is disabled, then destroyed if it ever woke. One whose destroy
// was asked for neither wakes nor is enabled again.
void Engine::settle(Component& c, bool dying) {
    SceneObject& o = *c.object_;
    // A pending destroy closes waking and enabling but is left out of shouldLive below. A
    // component that is live when its destroy is requested therefore keeps running until the queue
    // is processed, while one that gets disabled in the meantime stays disabled.
    const bool open = !dying && !c.destroyPending_ && !c.destroyed_;
    if (open && !c.woken_ && o.activeInHierarchy()) {
        // Set before the call, so that a nested settle, for example when onWake changes its own
        // enabled state, does not wake it twice.
        c.woken_ = true;
        c.onWake();
    }
    // onWake may have changed anything: read the state again.
    const bool active = o.activeInHierarchy();
    const bool shouldLive = !dying && !c.destroyed_ && c.woken_ && c.enabled_ && active;
    if (shouldLive && !c.live_ && open) {
        // The flag changes before the callback for the same reason as woken_: a settle entered
        // from onEnable must find the new state.
        c.live_ = true;
        noteRunning(c);
        // A component that is disabled and enabled again before its first frame is queued twice.
        // runPendingStarts checks started_, so onFirstFrame still runs once.
        if (!c.started_) pendingStart_.push_back(Ref<Component>(&c));
        c.onEnable();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        noteRunning(c);
        c.onDisable();
    }
    // This tests the object's activity, not enabled_: switching off just the component leaves its
    // routines running.
    if (dying || (!active && c.woken_)) routines_.stopAll(&c);
    if (dying && c.woken_ && !c.destroyed_) {
        // Marks onDestroy as done, so a later pass over the same component, such as a second dying
        // settle, does not call it again.
        c.destroyed_ = true;
        c.onDestroy();
    }
}

// Wakes an object's own components before its children. The activity test is repeated for each
// component because a callback may switch the object off halfway, and the rest must then stay
// asleep.
void Engine::activate(SceneObject& o) {
    // Components added while waking are settled by attach(); walk by index.
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy(); ++i) settle(*o.components_[i]);
    // A copy, since callbacks may add, move or detach children. Visiting a child that was already
    // activated elsewhere does no harm to its state, because settle acts only on a difference.
    auto children = o.transform_.children_;
    for (Transform* ct : children) {
        SceneObject& child = ct->object();
        if (child.activeInHierarchy() && !child.destroyPending_) activate(child);
    }
}

// Called once the object already counts as inactive, so settle disables what is live. Unlike
// activate it does not stop early: each component has to be brought down.
void Engine::deactivate(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) settle(*o.components_[i]);
    auto children = o.transform_.children_;
    for (Transform* ct : children) {
        SceneObject& child = ct->object();
        // A child that was itself switched off was inactive before, so its subtree has nothing
        // left to disable.
        if (child.activeSelf_ && child.born_) deactivate(child);
    }
}

// The slot must exist before settle, because noteRunning looks the component up by its index.
// flagsVersion_ need not change here: a newcomer starts as kNotRunning and so belongs in no cached
// hook list yet.
void Engine::componentAttached(Component& c) {
    c.dispatchIndex_ = components_.size();
    components_.push_back(&c);
    idleHooks_.push_back(Component::kNotRunning);
    settle(c);
}

// Sets a skip bit that noteRunning leaves alone, so the hook stays skipped through later disabling
// and enabling. The version moves only when the bit is new, which spares the hook lists a rebuild
// on repeated calls.
void Engine::hookIdle(Component& c, uint8_t hook) {
    if (c.dispatchIndex_ < components_.size() && components_[c.dispatchIndex_] == &c &&
        !(idleHooks_[c.dispatchIndex_] & hook)) {
        idleHooks_[c.dispatchIndex_] |= hook;
        ++flagsVersion_;
    }
}

// Clears kNotRunning only while the component is both live and started. An enabled component thus
// stays out of the hook loops until runPendingStarts has set started_.
void Engine::noteRunning(Component& c) {
    // The slot may have been nulled by componentDeleted, or not assigned yet; in both cases there
    // are no flags to update.
    if (c.dispatchIndex_ >= components_.size() || components_[c.dispatchIndex_] != &c) return;
    uint8_t& flags = idleHooks_[c.dispatchIndex_];
    const uint8_t was = flags;
    if (c.live_ && c.started_) flags &= uint8_t(~Component::kNotRunning);
    else flags |= Component::kNotRunning;
    if (flags != was) ++flagsVersion_;
}

// Runs one hook over the running components in creation order, first from a cached index list,
// then from the flags once something changes. Say indices 0, 2 and 4 are listed out of five and
// the hook of 2 disables 4: the version moves, from becomes 3, and the second loop skips 4 by its
// flag. Components attached during the loop lie beyond n and wait for the next pass.
void Engine::runHook(int list, uint8_t hook, void (Component::*fn)()) {
    const uint8_t skip = hook | Component::kNotRunning;
    const size_t n = components_.size();
    HookList& hl = hookLists_[list];
    // A list starts with the largest possible version, so the first call builds it. After that it
    // is reused until a flag changes or compaction moves the indices.
    if (hl.version != flagsVersion_) {
        hl.indices.clear();
        for (size_t i = 0; i < n; ++i)
            if (!(idleHooks_[i] & skip)) hl.indices.push_back(uint32_t(i));
        hl.version = flagsVersion_;
    }
    const uint64_t version = flagsVersion_;
    size_t from = n;  // where the flags take over
    for (size_t k = 0; k < hl.indices.size(); ++k) {
        const size_t i = hl.indices[k];
        if (i >= n) break;
        Component* c = components_[i];
        // The null test is needed even with an up-to-date list: componentDeleted empties a slot
        // without changing flagsVersion_.
        if (c && c->live_ && c->started_ && !(idleHooks_[i] & skip)) (c->*fn)();
        if (flagsVersion_ != version) {
            from = i + 1;
            break;
        }
    }
    for (size_t i = from; i < n; ++i) {
        if (idleHooks_[i] & skip) continue;
        Component* c = components_[i];
        if (c && c->live_ && c->started_) (c->*fn)();
    }
}

// The slot is emptied rather than erased because runHook may be walking the array at this moment;
// erasing would shift later components under its index. Tweens and routines are keyed by the
// component's address, so they have to go before that address can be reused.
void Engine::componentDeleted(Component& c) {
    if (c.dispatchIndex_ < components_.size() && components_[c.dispatchIndex_] == &c) {
        components_[c.dispatchIndex_] = nullptr;
        componentsDirty_ = true;
    }
    tweens_.cancelAll(&c);
    routines_.stopAll(&c);
}

// Closes the gaps while keeping the order, which is the dispatch order. With slots a, null, c the
// result is a, c, and c's dispatchIndex_ goes from 2 to 1.
void Engine::compactComponents() {
    if (!componentsDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[w] = components_[r];
        idleHooks_[w] = idleHooks_[r];
        components_[w]->dispatchIndex_ = w;
        ++w;
    }
    components_.resize(w);
    idleHooks_.resize(w);
    // The cached hook lists hold old indices and must be rebuilt.
    ++flagsVersion_;
    componentsDirty_ = false;
}

// With a delay, the request becomes a delayed call without an owner, so cancelCalls cannot reach
// it. destroyPending_ stays false meanwhile: the object can still be found, and an immediate
// destroy may overtake the delayed one, whose Ref is then empty.
void Engine::destroy(SceneObject& o, float delay) {
    if (o.destroyPending_) return;
    if (delay > 0) {
        Ref<SceneObject> target(&o);
        delayed_.push_back({Ref<Component>(), nullptr, "", time_.time + delay, 0,
                            [this, target] {
                                if (target) destroy(*target.get());
                            }});
        return;
    }
    // Makes repeated requests no-ops and hides the object from lookups. Its children are not
    // marked, but forEachObject does not descend past a marked object.
    o.destroyPending_ = true;
    destroyQueue_.push_back(Ref<SceneObject>(&o));
}

void Engine::destroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    destroyComponentQueue_.push_back(Ref<Component>(&c));
}

// Runs the callbacks while the component is still in its object's list, then takes it out of the
// list before deleting it, so its destructor does not meet a half-erased entry.
void Engine::destroyComponentNow(Component& c) {
    settle(c, true);
    auto& v = c.object_->components_;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == &c) {
            std::unique_ptr<Component> dying = std::move(*it);
            v.erase(it);
            break;  // dying is deleted here
        }
}

namespace {
// Lists parents before their children; destroyNow frees in the reverse order and depends on this.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collect(c->object(), out);
}

bool under(const SceneObject& s, const SceneObject& root) {
    for (const SceneObject* p = &s; p; p = p->parent())
        if (p == &root) return true;
    return false;
}
}  // namespace

// Disables the subtree, runs its onDestroy callbacks, unlinks it and frees it, in that order.
// Callbacks can therefore still walk the hierarchy, and onDisable on the active part comes before
// the first onDestroy.
void Engine::destroyNow(SceneObject& o) {
    o.destroyPending_ = true;
    if (o.activeInHierarchy()) {
        o.activeSelf_ = false;
        deactivate(o);
    }
    // onDestroy may detach children, add new ones or move others under the dying
    // object: the subtree is read again until every object in it has had its turn.
    std::vector<SceneObject*> finished;
    // Stops after a pass that finds no new object. If a child's onDestroy adds an object under o,
    // the first pass handles the old ones, the second the new one, and the third finds nothing.
    for (bool ran = true; ran;) {
        ran = false;
        std::vector<SceneObject*> subtree;
        collect(o, subtree);
        for (SceneObject* s : subtree) {
            if (s->destroyed_ || !under(*s, o)) continue;  // moved out by an earlier callback
            s->destroyed_ = true;
            s->destroyPending_ = true;
            finished.push_back(s);
            ran = true;
            // Goes empty if a callback causes this object to be freed, which ends the loop before
            // its component list is read again.
            Ref<SceneObject> alive(s);
            for (size_t i = 0; alive && i < s->components_.size(); ++i) settle(*s->components_[i], true);
        }
    }
    // What had its onDestroy and was moved out afterwards dies where it is now.
    std::vector<Ref<SceneObject>> strays;
    // Kept as Refs because freeing one stray may also free another that hangs below it. Since
    // destroyed_ is set, the recursive destroyNow at the end frees them without a second
    // onDestroy.
    for (SceneObject* s : finished)
        if (!under(*s, o)) strays.emplace_back(s);
    // Unlink the subtree from its parent or scene, then free it.
    std::vector<SceneObject*> subtree;
    collect(o, subtree);
    Transform& t = o.transform_;
    if (t.parent_) {
        t.parent_->detachChild(&t);
        t.parent_ = nullptr;
    } else if (o.scene_) {
        auto& r = o.scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), &o), r.end());
        o.scene_ = nullptr;
    }
    // Reverse order, so children are freed before the parent they point to.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) freeObject(**it);
    for (auto& r : strays)
        if (SceneObject* s = r.get()) destroyNow(*s);
}

// Removes an object from the pool by moving the last one into its place. With four objects,
// freeing index 1 moves index 3 there, sets its poolIndex_ to 1 and leaves three. Pool order
// carries no meaning, since lookups walk the scenes. Components are deleted first, while their
// object still exists.
void Engine::freeObject(SceneObject& o) {
    tweens_.cancelAll(&o);
    o.components_.clear();
    size_t i = o.poolIndex_;
    if (i >= objects_.size() || objects_[i].get() != &o) return;
    std::unique_ptr<SceneObject> dying = std::move(objects_[i]);
    if (i != objects_.size() - 1) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->poolIndex_ = i;
    }
    objects_.pop_back();
}

void Engine::processDestroyQueue() {
    // onDestroy may destroy more; keep going until both queues are empty.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // The batch is moved out because callbacks may append to the queue during the loop; those
        // requests are taken by the next round. Refs skip anything an earlier destruction in the
        // batch already freed.
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(*c);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) destroyNow(*o);
    }
}

void Engine::keepAcrossLoads(SceneObject& object) {
    // Scenes list only roots, so the whole tree is kept: asking for a child also keeps its root
    // and siblings.
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    if (root->scene_ == persistent_.get()) return;
    bool was = root->activeInHierarchy();
    if (root->scene_) {
        auto& r = root->scene_->roots_;
        r.erase(std::remove(r.begin(), r.end(), root), r.end());
    }
    root->scene_ = persistent_.get();
    persistent_->roots_.push_back(root);
    if (!was && root->activeInHierarchy()) activate(*root);
}

// ---------------------------------------------------------------- lookups

void Engine::forEachObject(bool includeInactive, const std::function<bool(SceneObject&)>& fn) const {
    // Returning false ends the entire walk, so a skipped subtree returns true to let its siblings
    // be visited. Children and roots are copied because fn may change the hierarchy.
    std::function<bool(SceneObject&)> visit = [&](SceneObject& o) {
        if (o.destroyPending_) return true;
        if (!includeInactive && !o.activeInHierarchy()) return true;
        if (!fn(o)) return false;
        auto children = o.transform_.children_;
        for (Transform* c : children)
            if (!visit(c->object())) return false;
        return true;
    };
    for (Scene* s : {active_, persistent_.get()}) {
        auto roots = s->roots_;
        for (SceneObject* r : roots)
            if (!visit(*r)) return;
    }
}

// A bare name matches at any depth, while a slash makes it a path from a root. "Hud" finds any
// active object of that name, "/Hud" only a root, and "/Hud/Panel" splits into rootName "Hud" and
// rest "Panel", which findChild resolves.
SceneObject* Engine::find(std::string_view nameOrPath) const {
    SceneObject* found = nullptr;
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        forEachObject(false, [&](SceneObject& o) {
            if (o.name == nameOrPath) found = &o;
            return found == nullptr;
        });
        return found;
    }
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : {active_, persistent_.get()})
        for (SceneObject* r : s->roots_) {
            if (r->name != rootName || r->destroyPending_) continue;
            SceneObject* o = rest.empty() ? r : r->findChild(rest);
            // Roots may share a name, so a missing or inactive match moves on to the next one.
            if (o && o->activeInHierarchy()) return o;
        }
    return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachObject(false, [&](SceneObject& o) {
        if (o.tag == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachObject(false, [&](SceneObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

// ---------------------------------------------------------------- delayed calls

void Engine::callLater(Component& owner, float seconds, float interval, std::function<void()> fn,
                       std::string name) {
    // The Ref tells whether the owner still lives; the raw pointer gives its identity for
    // cancelCalls and marks the call as owned even after the Ref is empty. A negative delay counts
    // as zero, and due is in scaled time.
    delayed_.push_back({Ref<Component>(&owner), &owner, std::move(name), time_.time + std::max(0.0f, seconds),
                        interval, std::move(fn)});
}

void Engine::cancelCalls(const Component& owner, const std::string* name) {
    // Only marks the entries, because this may be called from inside a running delayed call;
    // runDelayedCalls erases them after its loop.
    for (auto& d : delayed_)
        if (d.ownerPtr == &owner && (!name || d.name == *name)) d.cancelled = true;
}

bool Engine::isCallPending(const Component& owner, const std::string* name) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
        return !d.cancelled && d.ownerPtr == &owner && d.owner && (!name || d.name == *name);
    });
}

void Engine::runDelayedCalls() {
    // Fixed up front, so a call that schedules another with no delay does not run it until the
    // next frame.
    size_t n = delayed_.size();
    for (size_t i = 0; i < n; ++i) {
        if (delayed_[i].cancelled) continue;
        if (delayed_[i].ownerPtr && !delayed_[i].owner) {
            delayed_[i].cancelled = true;  // its owner died
            continue;
        }
        if (time_.time < delayed_[i].due) continue;
        std::function<void()> fn = delayed_[i].fn;
        // A repeat advances from its due time, not from now, and runs at most once a frame. With
        // due 1.0, interval 0.25 and time 1.6 it runs once and is next due at 1.25, so it catches
        // up over the following frames. A single call is marked before it runs, so isCallPending
        // is already false inside it.
        if (delayed_[i].interval > 0) delayed_[i].due += delayed_[i].interval;
        else delayed_[i].cancelled = true;
        fn();  // may add calls and move the vector
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }),
                   delayed_.end());
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
    // A match on either index or name replaces that entry instead of adding a second one.
    for (auto& r : registry_)
        if (r.buildIndex == buildIndex || r.name == name) {
            r = {buildIndex, std::move(name), std::move(builder)};
            return;
        }
    registry_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const Engine::RegisteredScene* Engine::lookupScene(std::string_view key) const {
    for (auto& r : registry_)
        if (r.name == key) return &r;
    // Names win over indices. loadScene(3) arrives here as the text "3", so a scene with that name
    // is preferred to build index 3. A minus sign fails the digit test, so -1 matches no index.
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int index = std::atoi(std::string(key).c_str());
        for (auto& r : registry_)
            if (r.buildIndex == index) return &r;
    }
    return nullptr;
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<const RegisteredScene*> sorted;
    for (auto& r : registry_) sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->buildIndex < b->buildIndex; });
    std::vector<std::string> out;
    for (auto* r : sorted) out.push_back(std::to_string(r->buildIndex) + " " + r->name);
    return out;
}

bool Engine::hasScene(std::string_view key) const { return lookupScene(key) != nullptr; }

bool Engine::loadScene(std::string_view name) {
    const RegisteredScene* rs = lookupScene(name);
    if (!rs) return false;
    cancelPendingLoad();
    // The null op marks a synchronous load, which advanceFrame carries out at the end of the
    // frame.
    pending_ = PendingLoad{rs, nullptr, nullptr};
    return true;
}

bool Engine::loadScene(int buildIndex) { return loadScene(std::to_string(buildIndex)); }

std::shared_ptr<AsyncOperation> Engine::startAsync(const RegisteredScene* rs) {
    // Checked before cancelling, so an unknown scene leaves an earlier request in place.
    if (!rs) return nullptr;
    cancelPendingLoad();
    auto op = std::make_shared<AsyncOperation>();
    pending_ = PendingLoad{rs, op, nullptr};
    return op;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) { return startAsync(lookupScene(name)); }

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(int buildIndex) {
    return startAsync(lookupScene(std::to_string(buildIndex)));
}

bool Engine::loadSceneNow(std::string_view key) {
    const RegisteredScene* rs = lookupScene(key);
    if (!rs) return false;
    cancelPendingLoad();
    // The scene is built completely before switchTo begins, so a builder that throws leaves the
    // running scene as it was.
    switchTo(buildScene(*rs));
    return true;
}

// Directs new roots into the scene through buildTarget_ and keeps them staged. The former target
// is restored rather than cleared, because a build may start within another.
std::unique_ptr<Scene> Engine::buildScene(const RegisteredScene& rs, bool allParts) {
    auto s = std::make_unique<Scene>(rs.name, rs.buildIndex);
    Scene* previous = buildTarget_;
    buildTarget_ = s.get();
    ++staging_;
    try {
        if (rs.builder) rs.builder(*s);
    } catch (...) {
        --staging_;
        buildTarget_ = previous;
        // Copied because destroyNow removes each root from the list. These objects were staged and
        // never woke, so they are freed without onDestroy.
        for (SceneObject* r : std::vector<SceneObject*>(s->roots_)) destroyNow(*r);
        throw;
    }
    --staging_;
    buildTarget_ = previous;
    try {
        while (allParts && !s->buildParts_.empty()) runBuildPart(*s);
    } catch (...) {
        destroyScene(*s);
        throw;
    }
    return s;
}

// The part leaves the queue before it runs, so it may queue further parts. It is counted in
// partsBuilt_ only when it succeeds.
void Engine::runBuildPart(Scene& s) {
    std::function<void()> part = std::move(s.buildParts_.front());
    s.buildParts_.pop_front();
    Scene* previous = buildTarget_;
    buildTarget_ = &s;
    ++staging_;
    try {
        part();
    } catch (...) {
        --staging_;
        buildTarget_ = previous;
        throw;
    }
    --staging_;
    buildTarget_ = previous;
    ++s.partsBuilt_;
}

// The builder counts as the first part; the parts still to run are known so far.
float Engine::buildProgress(const Scene& s) {
    // With three parts queued, progress is 0.9 * 1/4 = 0.225 after the builder, 0.45 after one
    // part and 0.9 after the last. It can drop when a part adds more. The remaining tenth is set
    // after the switch.
    const float done = float(s.partsBuilt_ + 1), left = float(s.buildParts_.size());
    return 0.9f * done / (done + left);
}

void Engine::destroyScene(Scene& s) {
    // onDestroy may add roots to the dying scene; they go with it.
    while (!s.roots_.empty()) {
        // Refs, because destroying one root may free another. destroyNow unlinks each root, which
        // is what lets the outer loop finish.
        std::vector<Ref<SceneObject>> roots(s.roots_.begin(), s.roots_.end());
        for (auto& r : roots)
            if (SceneObject* o = r.get()) destroyNow(*o);
    }
}

void Engine::cancelPendingLoad() {
    if (!pending_) return;
    // Taken out of pending_ first, so callbacks run by destroyScene find no load in progress and
    // may request a new one. A cancelled operation also gets isDone, so whoever waits on it must
    // look at cancelled to tell the two apart.
    PendingLoad load = std::move(*pending_);
    pending_.reset();
    if (load.built) destroyScene(*load.built);
    if (load.op) {
        load.op->cancelled = true;
        load.op->isDone = true;
    }
}

// Saves and notifies the modules while the old scene still exists, then destroys it before
// installing the next. active_ stays valid during that destruction, so callbacks can still create
// objects and do lookups.
void Engine::switchTo(std::unique_ptr<Scene> next) {
    saveStore();
    forEachModule([&](EngineModule& mod) { mod.sceneUnloading(); });
    // destroyScene covers only the old scene; this also finishes queued destroys of persistent
    // objects before the new scene wakes.
    processDestroyQueue();
    destroyScene(*active_);
    activeOwned_ = std::move(next);
    active_ = activeOwned_.get();
    active_->live_ = true;
    // Set before activation, so timeSinceLevelLoad() is already 0 in onWake.
    time_.levelLoadTime = time_.time;
    auto roots = active_->roots_;
    // A separate loop, so the first component to wake can find objects under the other roots.
    for (SceneObject* r : roots) born(*r);
    for (SceneObject* r : roots)
        if (r->activeInHierarchy() && !r->destroyPending_) activate(*r);
}

// ---------------------------------------------------------------- frame loop

void Engine::forEachModule(const std::function<void(EngineModule&)>& fn) {
    // By index: a module may add another (PhysicsWorld::get) while being called.
    for (size_t i = 0; i < modules_.size(); ++i) fn(*modules_[i]);
}

// Repeats until nothing is queued, because onFirstFrame may enable further components. One that
// was disabled before its turn is dropped here, and settle queues it again when it is next
// enabled.
void Engine::runPendingStarts() {
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : batch) {
            Component* c = r.get();
            if (c && c->live_ && !c->started_ && !c->destroyPending_) {
                c->started_ = true;
                noteRunning(*c);
                c->onFirstFrame();
            }
        }
    }
}

void Engine::physicsStep() {
    const float step = time_.fixedDeltaTime;
    // While this is set, Time::deltaTime() returns the fixed step, so hooks can use the same call
    // in both kinds of update.
    time_.inPhysicsStep = true;
    time_.fixedTime += step;
    runPendingStarts();
    runHook(0, Component::kPhysicsStepHook, &Component::onPhysicsStep);
    forEachModule([&](EngineModule& mod) { mod.physicsStep(step); });
    time_.inPhysicsStep = false;
}

void Engine::advanceFrame(float dt) {
    if (!(dt >= 0)) dt = 0;  // also catches NaN
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    // The cap applies before the scale. With a maximum of 0.1 and a timeScale of 0.5, a dt of 2
    // gives a deltaTime of 0.05, while the unscaled clocks advance by the full 2.
    time_.deltaTime = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup += dt;

    // 1. events and input
    forEachModule([&](EngineModule& mod) { mod.beginFrame(); });
    input_.update(dt);
    forEachModule([&](EngineModule& mod) { mod.afterInput(); });

    // 2. an asynchronous load: once a frame has been drawn since the request (the
    // loading screen it put up), the builder in one frame, its parts one a frame,
    // then its uploads (prepareScene) and the switch
    if (pending_ && pending_->op && pending_->drawn) {
        if (!pending_->built) {
            auto op = pending_->op;
            auto built = buildScene(*pending_->scene, false);
            // The builder may have requested or cancelled a load itself. Comparing the operation
            // shows whether pending_ is still the request this scene was built for.
            if (pending_ && pending_->op == op) {
                op->progress = buildProgress(*built);
                pending_->built = std::move(built);
            } else {
                destroyScene(*built);  // its builder asked for another scene
            }
        } else if (!pending_->built->buildParts_.empty()) {
            auto op = pending_->op;
            try {
                runBuildPart(*pending_->built);
            } catch (...) {
                // A part that fails leaves nothing half-built behind.
                if (pending_ && pending_->op == op) {
                    PendingLoad load = std::move(*pending_);
                    pending_.reset();
                    if (load.built) destroyScene(*load.built);
                }
                op->cancelled = op->isDone = true;
                throw;
            }
            if (pending_ && pending_->op == op) op->progress = buildProgress(*pending_->built);
        } else {
            // The new scene's uploads over the loading frames, not all in its first one.
            // A module says ready only when it found nothing left to do, so the frame
            // that switches has done none of them.
            if (!pending_->prepared) {
                bool ready = true;
                Scene& staged = *pending_->built;
                // The call stands before "&& ready" so that each module gets its share of work
                // this frame even if an earlier one is not ready; the other way round would skip
                // it.
                forEachModule([&](EngineModule& mod) { ready = mod.prepareScene(staged) && ready; });
                pending_->prepared = ready;
            }
            if (pending_->prepared && pending_->op->allowSceneActivation) {
                auto op = pending_->op;
                auto built = std::move(pending_->built);
                // Reset before the switch, so a load requested by a waking component becomes a new
                // pending one and is not lost.
                pending_.reset();
                switchTo(std::move(built));
                op->progress = 1.0f;
                op->isDone = true;
            }
        }
    }

    // 3. physics
    accumulator_ += time_.deltaTime;
    int steps = 0;
    const double step = time_.fixedDeltaTime;
    // The small tolerance lets a sum that falls short of a step by rounding still count. With a
    // step of 0.02, a deltaTime of 0.05 runs two steps and carries about 0.01 into the next frame.
    while (accumulator_ + 1e-9 >= step && steps < time_.maxStepsPerFrame) {
        physicsStep();
        accumulator_ -= step;
        ++steps;
    }
    // With a limit of 5 steps of 0.02, a backlog of 0.2 runs 0.1 and drops the rest. A remainder
    // of no more than one step is kept.
    if (steps == time_.maxStepsPerFrame && accumulator_ > step) accumulator_ = 0;  // do not spiral

    // 4. frame updates
    runPendingStarts();
    runHook(1, Component::kFrameHook, &Component::onFrame);

    // 5. routines, delayed calls, tweens
    routines_.resumeFrame(time_);
    runDelayedCalls();
    tweens_.advance(time_.deltaTime, dt);

    // 6. animation
    forEachModule([&](EngineModule& mod) { mod.animate(time_.deltaTime); });

    // 7. late updates
    runHook(2, Component::kLateFrameHook, &Component::onLateFrame);

    // 8. interface pass and rendering
    runHook(3, Component::kInterfacePassHook, &Component::onInterfacePass);
    forEachModule([&](EngineModule& mod) { mod.render(); });
    // A load requested in onFrame is marked in the same frame and its builder runs in the next.
    // One requested after this line waits for another drawn frame.
    if (pending_) pending_->drawn = true;

    // 9. end of frame
    routines_.resumeEndOfFrame(time_);
    processDestroyQueue();
    if (pending_ && !pending_->op) {
        const RegisteredScene* rs = pending_->scene;
        // Cleared before building, so a builder or waking component may request the next scene;
        // that request is served at the end of a later frame. If the builder throws, the old scene
        // is still the active one.
        pending_.reset();
        switchTo(buildScene(*rs));
    }
    // Done here because none of this frame's hook loops is running any more, so indices may move.
    compactComponents();
    forEachModule([&](EngineModule& mod) { mod.endFrame(); });
    // Whatever the player earned or spent this frame is on disk before the next
    // one, so a crash or a power cut on a result panel loses nothing. A profile
    // that cannot be written is retried at the usual points instead (scene
    // switch, focus loss, quit), not every frame.
    if (store_->hasUnsavedChanges() && store_->canSave()) saveStore();
    // Runs once even if frames continue after the request. onQuit comes before the save, so what
    // its handlers write is included.
    if (quitRequested_ && !quitSaved_) {
        quitSaved_ = true;
        onQuit.invoke();
        saveStore();
    }
    // Last, so an exception thrown here cannot skip the destruction, scene switch or save above.
    routines_.rethrowError();
}

// ---------------------------------------------------------------- Time

namespace Time {
float deltaTime() {
    const TimeState& t = Engine::current().time();
    return t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() { return Engine::current().time().unscaledDeltaTime; }
float fixedDeltaTime() { return Engine::current().time().fixedDeltaTime; }
float timeScale() { return Engine::current().time().timeScale; }
// Negative scales become 0. At 0, deltaTime is 0, so delayed calls wait and the physics
// accumulator stops growing, while onFrame still runs.
void setTimeScale(float s) { Engine::current().time().timeScale = std::max(0.0f, s); }
double time() { return Engine::current().time().time; }
double unscaledTime() { return Engine::current().time().unscaledTime; }
double realtimeSinceStartup() { return Engine::current().time().realtimeSinceStartup; }
double timeSinceLevelLoad() {
    const TimeState& t = Engine::current().time();
    return t.time - t.levelLoadTime;
}
long frameCount() { return Engine::current().time().frameCount; }
int targetFrameRate() { return Engine::current().time().targetFrameRate; }
void setTargetFrameRate(int fps) { Engine::current().time().targetFrameRate = fps; }
}  // namespace Time

}  // namespace qf
