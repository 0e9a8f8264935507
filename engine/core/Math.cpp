/*
 * Provides colour, interpolation, angle and rotation helpers on top of glm. Angles come in and go
 * out in degrees, with radians used only inside. The wrapping functions carry the angle
 * arithmetic, and euler and eulerAngles share one axis order, so changing one means changing the
 * other. Several functions give zero-length vectors a fixed answer rather than divide by their
 * length.
 */
#include "engine/core/Math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qf {

// Takes "#RRGGBB" or "#RRGGBBAA" and leaves out untouched on failure. Six digits keep the alpha of
// 255, so "#FF8000" gives 255, 128, 0 and 255, or about (1, 0.5, 0, 1).
bool Color::fromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + k];
            unsigned d;
            if (c >= '0' && c <= '9') d = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
            else return false;
            byte = byte * 16 + d;
        }
        v[i] = byte;
    }
    out = Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
    return true;
}

namespace math {

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }

Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float approach(float a, float b, float d) {
    if (std::fabs(b - a) <= d) return b;
    return a + (b > a ? d : -d);
}

Vec3 approach(const Vec3& a, const Vec3& b, float d) {
    Vec3 diff = b - a;
    float len = glm::length(diff);
    // The zero test matters when d is negative, which moves away from b: without it equal points
    // would divide by zero.
    if (len <= d || len == 0.0f) return b;
    return a + diff / len * d;
}

float wrapAngle360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to 360 itself, which has to become 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float wrapAngle180(float a) {
    float r = wrapAngle360(a);
    return r > 180.0f ? r - 360.0f : r;
}

// The shortest signed turn from a to b: 350 to 10 gives -340, wrapped to 20.
float deltaAngle(float a, float b) { return wrapAngle180(b - a); }

// The result is not wrapped: halfway from 350 to 10 is 360.
float blendAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x), the decay of a critically damped spring; velocity carries its state,
    // so the caller has to keep it between calls.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
    }
    return out;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
    (void)maxSpeed;
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

float repeat(float t, float length) {
    if (length == 0) return 0;
    // Flooring keeps negative input in range: repeat(-1, 3) is -1 + 3 = 2.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, normalized(axis));
}

Quat euler(float x, float y, float z) {
    // Applied right to left: z first, then x, then y.
    return angleAxis(y, {0, 1, 0}) * angleAxis(x, {1, 0, 0}) * angleAxis(z, {0, 0, 1});
}

Vec3 eulerAngles(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read back x from m[2][1] (row 1, column 2).
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    sx = clamp(sx, -1.0f, 1.0f);
    float x, y, z;
    // Near 90 degrees of x both atan2 arguments shrink towards zero, and y and z can no longer be
    // told apart.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // + 0.0f turns a negative zero into zero.
    return {wrapAngle360(x * kRad2Deg) + 0.0f, wrapAngle360(y * kRad2Deg) + 0.0f, wrapAngle360(z * kRad2Deg) + 0.0f};
}

Quat lookRotation(const Vec3& fwdIn, const Vec3& upIn) {
    Vec3 f = normalized(fwdIn);
    if (glm::length(f) == 0.0f) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat yawRotation(const Vec3& f) {
    // Half the angle from +z to f, the larger of w and y taken from a root and kept
    // positive, as lookRotation's matrix conversion does.
    if (f.z >= 0) {
        // f has to be a unit vector with y = 0. Choosing the branch by the sign of z keeps the
        // divisor away from zero; f = (1, 0, 0) gives w = y = 0.707, a quarter turn.
        const float w = std::sqrt(0.5f * (1 + f.z));
        return Quat(w, 0, f.x / (2 * w), 0);
    }
    const float y = std::sqrt(0.5f * (1 - f.z));
    return Quat(f.x / (2 * y), 0, y, 0);
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

float angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped and the angle
    // stays within 0 to 180.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    // No angle left means nothing to divide by. With 90 degrees to go and maxDegrees of 30, the
    // slerp below takes a third of the way.
    if (a == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / a));
}

float angle(const Vec3& a, const Vec3& b) {
    float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (d < 1e-15f) return 0.0f;
    return std::acos(clamp(glm::dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
    return glm::rotation(normalized(from), normalized(to));
}

float magnitude(const Vec3& v) { return glm::length(v); }

Vec3 normalized(const Vec3& v) {
    float len = glm::length(v);
    // A NaN length fails the comparison too and gives the zero vector.
    return len > 1e-9f ? v / len : Vec3(0.0f);
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets normal have any length: v = (1, 2, 0) with normal (0, 2,
    // 0) gives (1, 0, 0).
    return v - normal * (glm::dot(v, normal) / sq);
}

Vec3 clampMagnitude(const Vec3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength ? v / len * maxLength : v;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace math
}  // namespace qf
