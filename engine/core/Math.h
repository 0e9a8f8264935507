#pragma once
// Maths shared by every layer above the renderer.
// Frame: +Y up, +Z forward, +X right. Yaw turns +Z towards +X.
// Euler(x, y, z) rotates about z first, then x, then y. Angles are degrees.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace qf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // "#rrggbb" or "#rrggbbaa"; returns false (and leaves out untouched) on bad input.
    static bool fromHex(const char* text, Color& out);
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Color lerp(const Color& a, const Color& b, float t);
// Steps a towards b by at most d.
float approach(float a, float b, float d);
Vec3 approach(const Vec3& a, const Vec3& b, float d);
// Difference b - a wrapped into (-180, 180].
float deltaAngle(float a, float b);
// Lerp on angles along the shorter way round.
float blendAngle(float a, float b, float t);
// Wraps an angle into [0, 360).
float wrapAngle360(float a);
// Wraps an angle into (-180, 180].
float wrapAngle180(float a);
// Critically damped smoothing towards target; velocity carries between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = INFINITY);
float pingPong(float t, float length);
float repeat(float t, float length);
float sign(float v);  // 1 for v >= 0, -1 otherwise

// Rotations.
Quat euler(float x, float y, float z);
inline Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }
// Euler angles of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// lookRotation of a level forward (y = 0, unit length) with the world's up, without the
// general case's cross products: for what turns only about the vertical every frame.
Quat yawRotation(const Vec3& levelForward);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angle(const Quat& a, const Quat& b);
// Unsigned angle between two vectors in degrees.
float angle(const Vec3& a, const Vec3& b);
Quat fromToRotation(const Vec3& from, const Vec3& to);

inline Vec3 forward(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 right(const Quat& q) { return q * Vec3(1, 0, 0); }
inline Vec3 up(const Quat& q) { return q * Vec3(0, 1, 0); }

float magnitude(const Vec3& v);
Vec3 normalized(const Vec3& v);  // zero stays zero
Vec3 projectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 clampMagnitude(const Vec3& v, float maxLength);
bool finite(const Vec3& v);

}  // namespace math
}  // namespace qf
