/*
 * Turns a camera's pose, lens settings and viewport into view and projection matrices, and
 * converts between world points and screen pixels. The overloads without a size take it from the
 * running engine's screen.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

namespace qf {

// Built from position and rotation alone, so the object's scale does not reach the view.
Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The world is left-handed with +Z forward; GL looks down -Z, so mirror z.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float n = std::max(nearClip, 1e-4f);
    float f = std::max(farClip, n + 1e-3f);
    float fov = math::clamp(fieldOfView, 1e-2f, 179.0f);
    return glm::perspective(fov * math::kDeg2Rad, std::max(aspect, 1e-4f), n, f);
}

float Camera::aspectFor(int w, int h) const {
    float pw = float(w) * viewport.width, ph = float(h) * viewport.height;
    // A screen or viewport without height gets aspect 1 rather than a division by 0.
    return ph > 0 ? pw / ph : 1.0f;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, int w, int h) const {
    Vec4 eye = viewMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix(aspectFor(w, h)) * eye;
    float dist = -eye.z;
    // A point in the camera's own plane has no pixel, and dividing by w would blow up.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, dist};
    Vec3 ndc = Vec3(clip) / clip.w;
    float px = (viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.width) * float(w);
    float py = (viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.height) * float(h);
    return {px, py, dist};
}

Ray Camera::screenPointToRay(Vec2 pixel, int w, int h) const {
    float vx = (pixel.x / float(std::max(w, 1)) - viewport.x) / std::max(viewport.width, 1e-6f);
    float vy = (pixel.y / float(std::max(h, 1)) - viewport.y) / std::max(viewport.height, 1e-6f);
    float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // A point on the plane one unit ahead: the viewport's centre gives (0, 0, 1), and at 60
    // degrees its top edge gives y = tan 30 = 0.577.
    Vec3 local((vx * 2 - 1) * tanHalf * aspectFor(w, h), (vy * 2 - 1) * tanHalf, 1);
    const Transform& t = transform();
    return {t.position(), glm::normalize(t.rotation() * local)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const ScreenState& s = Engine::current().screen();
    return worldToScreenPoint(world, s.width, s.height);
}

Ray Camera::screenPointToRay(Vec2 pixel) const {
    const ScreenState& s = Engine::current().screen();
    return screenPointToRay(pixel, s.width, s.height);
}

Camera* Camera::main() {
    for (Camera* c : all())
        if (c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace qf
