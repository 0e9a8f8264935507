/*
 * Runs one figure's animation step: evaluate() advances the state machine, moves the object, poses
 * the rig and then bends the limbs toward their goals. Game code feeds it through named
 * parameters, which the transitions test, and through goals set during the IK callback. Goals last
 * for a single pass, because they are cleared just before that callback. User callbacks run in the
 * middle of the step, so state that they may change is checked again afterwards.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Engine.h"

namespace qf {

// ---------------------------------------------------------------- parameters

void Animator::setFloat(const std::string& name, float value) {
    // Creates the parameter if it is new. Setting a name with another type changes its type, while
    // the other value fields keep what they held.
    auto& p = parameters_[name];
    p.type = Parameter::Type::Float;
    p.f = value;
}

float Animator::getFloat(std::string_view name) const {
    const Parameter* p = parameter(name);
    if (!p) return 0.0f;
    // A bool or trigger has no numeric reading of its own: this returns f, which is 0 unless the
    // name was once set as a float.
    return p->type == Parameter::Type::Int ? float(p->i) : p->f;
}

void Animator::setBool(const std::string& name, bool value) {
    auto& p = parameters_[name];
    p.type = Parameter::Type::Bool;
    p.b = value;
}

bool Animator::getBool(std::string_view name) const {
    const Parameter* p = parameter(name);
    // A number reads as false here, even when it is not zero.
    return p && (p->type == Parameter::Type::Bool || p->type == Parameter::Type::Trigger) && p->b;
}

void Animator::setInteger(const std::string& name, int value) {
    auto& p = parameters_[name];
    p.type = Parameter::Type::Int;
    p.i = value;
}

int Animator::getInteger(std::string_view name) const {
    const Parameter* p = parameter(name);
    if (!p) return 0;
    // The cast cuts off toward zero, so 2.9 reads as 2.
    return p->type == Parameter::Type::Float ? int(p->f) : p->i;
}

void Animator::setTrigger(const std::string& name) {
    auto& p = parameters_[name];
    p.type = Parameter::Type::Trigger;
    p.b = true;
}

void Animator::resetTrigger(const std::string& name) {
    auto& p = parameters_[name];
    p.type = Parameter::Type::Trigger;
    p.b = false;
}

bool Animator::hasParameter(std::string_view name) const { return parameter(name) != nullptr; }

const Animator::Parameter* Animator::parameter(std::string_view name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- states

AnimatorState& Animator::addState(std::string name) {
    // States are held by pointer, so the returned reference and current_ stay valid when the
    // vector grows.
    states_.push_back(std::make_unique<AnimatorState>(std::move(name)));
    return *states_.back();
}

AnimatorState* Animator::findState(std::string_view name) const {
    // If two states share a name, the one added first is found.
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

bool Animator::play(std::string_view name) {
    AnimatorState* s = findState(name);
    if (!s) return false;
    switchTo(*s);
    return true;
}

// onExit still sees the old state as current, while onEnter sees the new one with its time at 0.
// Switching to the current state is allowed and restarts it with both callbacks.
void Animator::switchTo(AnimatorState& next) {
    if (current_) current_->onExit.invoke(*this);
    current_ = &next;
    stateTime_ = 0;
    next.onEnter.invoke(*this);
}

bool Animator::holds(const AnimatorCondition& c) const {
    using M = AnimatorCondition::Mode;
    const Parameter* p = parameter(c.parameter);
    // A parameter that was never set fails the condition in every mode, IfNot included.
    if (!p) return false;
    if (c.mode == M::If || c.mode == M::IfNot) {
        const bool on = (p->type == Parameter::Type::Bool || p->type == Parameter::Type::Trigger) && p->b;
        return c.mode == M::If ? on : !on;
    }
    const float v = p->type == Parameter::Type::Int ? float(p->i) : p->f;
    switch (c.mode) {
        case M::Greater: return v > c.threshold;
        case M::Less: return v < c.threshold;
        // An exact comparison, suited to ints and to floats that were assigned rather than
        // computed.
        case M::Equals: return v == c.threshold;
        case M::NotEqual: return v != c.threshold;
        default: return false;
    }
}

void Animator::runStateMachine(float dt) {
    // Entering the first state does not end the pass: its transitions are tested below in the same
    // call.
    if (!current_) {
        if (states_.empty()) return;
        switchTo(*states_.front());
    }
    stateTime_ += dt;
    auto fires = [&](const AnimatorState::Transition& t) {
        // A transition without conditions fires on time alone, once the state has lasted
        // afterSeconds.
        if (stateTime_ < t.afterSeconds) return false;
        for (const AnimatorCondition& c : t.conditions)
            if (!holds(c)) return false;
        return true;
    };
    const AnimatorState::Transition* taken = nullptr;
    // These come before the state's own transitions, and in each list the first that fires wins.
    // Skipping the current state stops a condition that stays true from restarting it on every
    // pass.
    for (const auto& t : anyState_.transitions())
        if (t.to != current_->name() && fires(t)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const auto& t : current_->transitions())
            if (fires(t)) {
                taken = &t;
                break;
            }
    if (!taken) return;
    AnimatorState* next = findState(taken->to);
    // With an unknown target the machine stays where it is, and the triggers are not used up.
    if (!next) return;
    // Only triggers tested by the taken transition are cleared. This happens before the switch, so
    // an exit or enter callback can set the same trigger again for the next pass.
    for (const AnimatorCondition& c : taken->conditions) {
        auto it = parameters_.find(c.parameter);
        if (it != parameters_.end() && it->second.type == Parameter::Type::Trigger) it->second.b = false;
    }
    switchTo(*next);
}

// ---------------------------------------------------------------- IK

void Animator::setIKPosition(AvatarIKGoal goal, const Vec3& worldPosition) {
    goal_(goal).position = worldPosition;
    goal_(goal).positionSet = true;
}

void Animator::setIKRotation(AvatarIKGoal goal, const Quat& worldRotation) {
    goal_(goal).rotation = glm::normalize(worldRotation);
    goal_(goal).rotationSet = true;
}

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight) {
    // A NaN or infinite weight becomes 0 rather than reaching the blend; a finite 1.5 becomes 1.
    goal_(goal).positionWeight = std::isfinite(weight) ? math::clamp01(weight) : 0.0f;
}

void Animator::setIKRotationWeight(AvatarIKGoal goal, float weight) {
    goal_(goal).rotationWeight = std::isfinite(weight) ? math::clamp01(weight) : 0.0f;
}

void Animator::resetGoals() {
    HumanoidRig* r = rig();
    for (int g = 0; g < kAvatarIKGoalCount; ++g) {
        Goal& goal = goals_[size_t(g)];
        goal = Goal{};
        if (!r) continue;
        if (Transform* end = r->bone(HumanoidRig::limbOf(AvatarIKGoal(g)).end)) {
            // Lets the callback read the animated pose through getIKPosition and getIKRotation.
            // The set flags stay false, so solveIK ignores the goal until a setter is called.
            goal.position = end->position();
            goal.rotation = end->rotation();
        }
    }
}

void Animator::callIK() {
    // Gathered before any call, because a receiver may add or remove components, which would upset
    // a loop over the live list.
    std::vector<Ref<Component>> receivers;
    for (auto& c : object().allComponents())
        if (dynamic_cast<AnimatorIKReceiver*>(c.get())) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled()) dynamic_cast<AnimatorIKReceiver*>(c)->onAnimatorIK(0);
    onIK.invoke(0);
}

void Animator::solveIK() {
    HumanoidRig* r = rig();
    if (!r) return;
    for (int g = 0; g < kAvatarIKGoalCount; ++g) {
        const Goal& goal = goals_[size_t(g)];
        const auto limb = HumanoidRig::limbOf(AvatarIKGoal(g));
        Transform* upper = r->bone(limb.upper);
        Transform* lower = r->bone(limb.lower);
        Transform* end = r->bone(limb.end);
        if (!upper || !lower || !end) continue;
        // Taken before the arm or leg is solved, since turning the upper bones carries the end
        // along. The rotation blend below thus starts from the animated pose, and a zero rotation
        // weight leaves the end as the solver left it.
        const Quat animatedRotation = end->rotation();
        if (goal.positionSet && goal.positionWeight > 0) {
            // The weight moves the target, not the result: a hand at x = 0 with its goal at x = 2
            // and weight 0.25 reaches for x = 0.5.
            const Vec3 target = math::lerp(end->position(), goal.position, goal.positionWeight);
            TwoBoneIK::solve(*upper, *lower, *end, target, r->bendHint(AvatarIKGoal(g)));
        }
        if (goal.rotationSet && goal.rotationWeight > 0)
            end->setRotation(math::slerp(animatedRotation, goal.rotation, goal.rotationWeight));
    }
}

// ---------------------------------------------------------------- evaluation

HumanoidRig* Animator::rig() const {
    // A rig that was given wins; without one, or once it is gone, the lookup falls back to this
    // object.
    if (HumanoidRig* r = rig_.get()) return r;
    return object().component<HumanoidRig>();
}
void Animator::setRig(HumanoidRig* rig) { rig_ = Ref<HumanoidRig>(rig); }

void Animator::evaluate(float dt) {
    runStateMachine(dt);
    if (applyRootMotion && current_ && current_->rootVelocity != Vec3(0.0f)) {
        Transform& t = transform();
        // The velocity is in the object's own axes and is turned into world space: 2 units per
        // second over a dt of 0.5 moves it 1 unit along its current facing.
        t.setPosition(t.position() + t.rotation() * current_->rootVelocity * dt);
    }
    if (HumanoidRig* r = rig()) r->applyPose(*this, dt);
    // Must follow applyPose, because it copies the positions of the posed bones into the goals.
    resetGoals();
    callIK();
    // A callback may have disabled this animator, in which case the limbs keep the animated pose.
    if (isActiveAndEnabled()) solveIK();
}

void Animator::onEnable() {
    // Without the module nothing is registered here; AnimationSystem picks up enabled animators on
    // its first animate().
    if (auto* system = Engine::current().module<AnimationSystem>()) system->add(*this);
}

void Animator::onDisable() {
    if (auto* system = Engine::current().module<AnimationSystem>()) system->remove(*this);
}

}  // namespace qf
