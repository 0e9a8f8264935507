#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace qf {

namespace {
// Below this speed slips are measured against it, so a wheel at rest has finite slip.
constexpr float kMinSlipSpeed = 1.0f;
}  // namespace

// ------------------------------------------------------------------ body state

Vec3 WheelCollider::BodyState::pointVelocity(const Vec3& p) const {
    return velocity + glm::cross(angularVelocity, p - centerOfMass);
}

void WheelCollider::BodyState::applyImpulse(const Vec3& j, const Vec3& at) {
    velocity += j * linearFactor * inverseMass;
    angularVelocity += inverseInertia * glm::cross(at - centerOfMass, j);
}

float WheelCollider::BodyState::inverseEffectiveMass(const Vec3& at, const Vec3& dir) const {
    Vec3 arm = glm::cross(at - centerOfMass, dir);
    return inverseMass * glm::dot(dir * linearFactor, dir) + glm::dot(arm, inverseInertia * arm);
}

// ------------------------------------------------------------------ the ground

Vec3 WheelCollider::groundVelocity() const {
    btRigidBody* g = ground_ ? ground_->bulletBody() : nullptr;
    if (!g) return Vec3(0.0f);
    return bt::vec(g->getVelocityInLocalPoint(bt::vec(applyAt_) - g->getCenterOfMassPosition()));
}

void WheelCollider::pushGround(const Vec3& impulse) const {
    // What the tyre does to the ground, the ground gets back (when it can move).
    btRigidBody* g = ground_ && !ground_->isKinematic() ? ground_->bulletBody() : nullptr;
    if (!g) return;
    g->applyImpulse(bt::vec(-impulse), bt::vec(applyAt_) - g->getCenterOfMassPosition());
    g->activate(true);
}

// ------------------------------------------------------------------ component

void WheelCollider::onEnable() { PhysicsWorld::get().addWheel(*this); }

void WheelCollider::onDisable() {
    if (world_) world_->removeWheel(*this);
    grounded_ = false;
    compression_ = 0;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (world_ && resolvePending_) world_->flush();
    return body_;
}

float WheelCollider::rpm() const { return spin_ * 60.0f / (2 * math::kPi); }

float WheelCollider::inertia() const { return std::max(0.5f * mass * radius * radius, 1e-4f); }

bool WheelCollider::getGroundHit(WheelHit& out) const {
    if (!grounded_) return false;
    out = hit_;
    return true;
}

std::optional<WheelHit> WheelCollider::groundHit() const {
    if (!grounded_) return std::nullopt;
    return hit_;
}

float WheelCollider::sprungMass() const {
    float g = world_ ? glm::length(world_->gravity()) : 9.81f;
    return grounded_ && g > 0 ? hit_.force / g : 0.0f;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    Quat r = t.rotation();
    Vec3 up = r * Vec3(0, 1, 0);
    position = t.transformPoint(center) - up * (suspensionDistance - compression_);
    rotation = r * math::angleAxis(steerAngle, Vec3(0, 1, 0)) * math::angleAxis(spinAngle_, Vec3(1, 0, 0));
}

// ------------------------------------------------------------------ simulation

void WheelCollider::turnSpin(float dt) {
    // The motor, the tyre's reaction (already in the spin) and the brake act on the
    // spin together: the brake resists whatever turns the wheel, up to holding it, so
    // a brake stronger than the motor keeps the wheel still.
    const float i = inertia();
    spin_ += motorTorque * dt / i;
    spin_ /= 1 + std::max(0.0f, wheelDampingRate) * dt / i;
    spin_ = math::approach(spin_, 0, std::max(0.0f, brakeTorque) * dt / i);
}

bool WheelCollider::probe(PhysicsWorld& w) {
    const Transform& t = transform();
    up_ = t.rotation() * Vec3(0, 1, 0);
    mount_ = t.transformPoint(center);
    const float travel = std::max(0.0f, suspensionDistance);
    const float r = std::max(radius, 0.0f);
    const float reach = travel + r;
    rayEnd_ = mount_ - up_ * reach;
    // The ray starts a wheel radius above the mount: at full bump the tyre reaches
    // that high, and after a hard landing has driven the mount into the ground the
    // wheel still finds the surface above it and pushes the body back out, instead of
    // losing the ground for good with the body resting on its hull.
    const Vec3 from = mount_ + up_ * r;
    RaycastHit h;
    float fraction;
    grounded_ = reach > 0 && w.castRay(from, rayEnd_, w.collisionMask(object().layer), false,
                                       body_->bulletBody(), h, fraction);
    if (grounded_) h.distance -= r;
    if (!grounded_) {
        compression_ = squeeze_ = 0;
        hit_ = WheelHit{};
        ground_ = nullptr;
        return false;
    }
    // Past full compression the spring keeps stiffening instead of letting the body through.
    squeeze_ = reach - h.distance;
    compression_ = math::clamp(squeeze_, 0.0f, travel);
    applyAt_ = h.point + up_ * forceAppPointDistance;
    hit_.point = h.point;
    hit_.normal = h.normal;
    hit_.collider = h.collider;
    hit_.force = hit_.forwardSlip = hit_.sidewaysSlip = 0;
    ground_ = h.collider->body_;
    return true;
}

void WheelCollider::solveSuspension(WheelCollider* const* wheels, int count, float dt, const Vec3& gravity,
                                    BodyState& s) {
    // The springs and dampers of one body act together and implicitly: each force is
    // what its spring and damper give at the end of the step, after all the forces
    // and gravity have moved the body. That is stable for any body, spring and step,
    // and a body at rest sits exactly where the springs carry its weight. Forces act
    // along the ground normal, so a body leaning on its springs is not pushed sideways.
    constexpr int kMax = 8;
    WheelCollider* on[kMax];
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (wheels[i]->grounded_) {
            if (n < kMax) on[n++] = wheels[i];
            else solveSuspension(wheels + i, 1, dt, gravity, s);  // rare: more wheels than fit
        }
    if (n == 0) return;
    float a[kMax][kMax], d[kMax], rhs[kMax], force[kMax];
    Vec3 arm[kMax], dir[kMax], rel[kMax];
    bool pushing[kMax];
    const Vec3 freeVelocity = s.velocity + gravity * s.linearFactor * dt;
    for (int i = 0; i < n; ++i) {
        const WheelCollider& w = *on[i];
        dir[i] = w.hit_.normal;
        rel[i] = w.applyAt_ - s.centerOfMass;
        arm[i] = glm::cross(rel[i], dir[i]);
        const float k = std::max(0.0f, w.suspensionSpring.spring);
        const float c = std::max(0.0f, w.suspensionSpring.damper);
        const float rest = math::clamp01(w.suspensionSpring.targetPosition) * std::max(0.0f, w.suspensionDistance);
        const Vec3 v = freeVelocity + glm::cross(s.angularVelocity, rel[i]) - w.groundVelocity();
        const float squeezing = -glm::dot(dir[i], v);
        d[i] = (k * dt + c) * dt;
        rhs[i] = k * (w.squeeze_ - rest) + (k * dt + c) * squeezing;
        pushing[i] = true;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = s.inverseMass * glm::dot(dir[i] * s.linearFactor, dir[j]) +
                      glm::dot(arm[i], s.inverseInertia * arm[j]);
    // A spring cannot pull: solve, drop the wheels that would, solve again.
    for (int pass = 0; pass < n; ++pass) {
        float m[kMax][kMax + 1];
        int idx[kMax], k = 0;
        for (int i = 0; i < n; ++i)
            if (pushing[i]) idx[k++] = i;
        for (int r = 0; r < k; ++r) {
            for (int c = 0; c < k; ++c) m[r][c] = (r == c ? 1.0f : 0.0f) + d[idx[r]] * a[idx[r]][idx[c]];
            m[r][k] = rhs[idx[r]];
        }
        for (int col = 0; col < k; ++col) {
            int pivot = col;
            for (int r = col + 1; r < k; ++r)
                if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
            if (pivot != col)
                for (int c = col; c <= k; ++c) std::swap(m[col][c], m[pivot][c]);
            for (int r = col + 1; r < k; ++r) {
                float f = m[r][col] / m[col][col];
                for (int c = col; c <= k; ++c) m[r][c] -= f * m[col][c];
            }
        }
        for (int r = k - 1; r >= 0; --r) {
            float v = m[r][k];
            for (int c = r + 1; c < k; ++c) v -= m[r][c] * force[idx[c]];
            force[idx[r]] = v / m[r][r];
        }
        bool changed = false;
        for (int r = 0; r < k; ++r)
            if (force[idx[r]] < 0) {
                pushing[idx[r]] = false;
                changed = true;
            }
        for (int i = 0; i < n; ++i)
            if (!pushing[i]) force[i] = 0;
        if (!changed) break;
    }
    for (int i = 0; i < n; ++i) {
        on[i]->hit_.force = force[i];
        s.applyImpulse(dir[i] * (force[i] * dt), on[i]->applyAt_);
        on[i]->pushGround(dir[i] * (force[i] * dt));
    }
}

void WheelCollider::combinedGrip(float slip, float sideSlip, float& grip, float& sideGrip) const {
    // Each slip as a share of the slip where its curve peaks. Within the peaks the two
    // directions grip independently; past them the tyre slides, and one sliding
    // tyre has one grip: the curves read at the combined slip, shared out along the
    // direction of the slide. A locked wheel thus holds little sideways.
    const float ef = std::max(forwardFriction.extremumSlip, 1e-4f);
    const float es = std::max(sidewaysFriction.extremumSlip, 1e-4f);
    const float nf = slip / ef, ns = sideSlip / es;
    const float combined = std::sqrt(nf * nf + ns * ns);
    if (combined <= 1) {
        grip = forwardFriction.evaluate(slip);
        sideGrip = sidewaysFriction.evaluate(sideSlip);
        return;
    }
    grip = forwardFriction.evaluate(combined * ef) * (nf / combined);
    sideGrip = sidewaysFriction.evaluate(combined * es) * (ns / combined);
}

void WheelCollider::tyrePass(float dt, BodyState& s) {
    // The road force comes from the slip between the spin the wheel has and the
    // ground; only then do this step's torques change the spin.
    if (grounded_) {
        const float i = inertia();
        const Vec3 n = hit_.normal;
        Vec3 heading = transform().rotation() * (math::angleAxis(steerAngle, Vec3(0, 1, 0)) * Vec3(0, 0, 1));
        Vec3 fwd = heading - n * glm::dot(n, heading);
        if (glm::length(fwd) > 1e-4f) {
            fwd = glm::normalize(fwd);
            const Vec3 side = glm::cross(n, fwd);
            const Vec3 v = s.pointVelocity(applyAt_) - groundVelocity();
            const float along = glm::dot(v, fwd);
            const float across = glm::dot(v, side);
            const float load = hit_.force;

            const float surface = spin_ * radius;
            const float slipSpeed = surface - along;
            const float slip = slipSpeed / std::max({std::abs(along), std::abs(surface), kMinSlipSpeed});
            const float sideSlip = across / std::max(std::abs(along), kMinSlipSpeed);
            float grip = 0, sideGrip = 0;
            combinedGrip(slip, sideSlip, grip, sideGrip);

            // Along: the tyre drags the ground towards its own surface speed and the
            // ground drags the wheel back, never past matching speeds in one step.
            const float limit = std::abs(slipSpeed) / (s.inverseEffectiveMass(applyAt_, fwd) + radius * radius / i);
            const float jf = math::clamp(grip * load * dt, -limit, limit);
            s.applyImpulse(fwd * jf, applyAt_);
            pushGround(fwd * jf);
            spin_ -= jf * radius / i;

            // Across: grip against sliding, never past standing still.
            const float invSide = s.inverseEffectiveMass(applyAt_, side);
            const float sideLimit = invSide > 0 ? std::abs(across) / invSide : 0.0f;
            const float js = math::clamp(-sideGrip * load * dt, -sideLimit, sideLimit);
            s.applyImpulse(side * js, applyAt_);
            pushGround(side * js);

            hit_.forwardDir = fwd;
            hit_.sidewaysDir = side;
            hit_.forwardSlip = -slip;
            hit_.sidewaysSlip = sideSlip;
        }
    }
    turnSpin(dt);
    spinAngle_ = math::wrapAngle360(spinAngle_ + spin_ * dt * math::kRad2Deg);
}

}  // namespace qf
