#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ComponentRegistry.h"

namespace qf {

enum class ClearMode {
    SolidColor,  // colour and depth
    DepthOnly,   // draws over the cameras before it
    Nothing,
};

// Normalised rectangle of the screen a camera draws into, origin bottom left.
struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1};
};

// Looks along its object's +Z with +Y up. Cameras draw in increasing depth order.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    ClearMode clearMode = ClearMode::SolidColor;
    float depth = 0;
    bool postProcessing = false;  // bloom, vignette and grading after this camera
    ViewRect viewport;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // Aspect of this camera's part of a screen of the given size.
    float aspectFor(int screenWidth, int screenHeight) const;

    // Pixels of a screen of the given size (origin bottom left) and, in z, the
    // distance in front of the camera (negative behind it).
    Vec3 worldToScreenPoint(const Vec3& world, int screenWidth, int screenHeight) const;
    Ray screenPointToRay(Vec2 pixel, int screenWidth, int screenHeight) const;
    // The same against the running engine's screen.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Ray screenPointToRay(Vec2 pixel) const;

    // The enabled camera tagged "MainCamera", else null.
    static Camera* main();
    static const std::vector<Camera*>& all() { return ComponentRegistry<Camera>::all(); }

private:
    ComponentRegistry<Camera> registry_{this};
};

}  // namespace qf
