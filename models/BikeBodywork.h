#pragma once
#include <array>
#include <string>

#include "data/BikeCatalog.h"
#include "engine/core/Engine.h"

namespace qf::content {

// The look of a bike: frame, engine, bodywork shaped by its class (fairings, tank,
// seat, tail, fenders, panniers), chrome exhausts, wheels with treaded tyres, rims
// and discs, painted in its livery (paint and trim laid out by a pattern, an accent
// colour, race numbers on plates). Bikes of one class draw the same shared meshes
// and differ by their materials. Nothing here collides or moves on its own.
class BikeBodywork {
public:
    // Where the bike's moving parts are, in the visible body's frame.
    struct Mounts {
        SceneObject* body = nullptr;    // MainBody
        SceneObject* steer = nullptr;   // the handlebar, turning on the steering head
        SceneObject* frontEnd = nullptr;  // turns with the handlebar; in body coordinates at rest
        SceneObject* axleFront = nullptr;
        SceneObject* axleBack = nullptr;
        SceneObject* wheelFront = nullptr;
        SceneObject* wheelBack = nullptr;
        Vec3 head{0.0f};       // top of the steering head
        Vec3 pivot{0.0f};      // swingarm pivot
        float seatY = 0.88f;   // seat height
        float hipZ = -0.28f;   // where the rider's hips rest, along the bike
    };

    struct Result {
        std::array<Vec3, 2> exhaustTips{};  // where the nitro flames come out
    };

    static Result build(const BikeEntry& bike, const Mounts& mounts);

    // The shape family a style is drawn with ("police" rides the touring body).
    static std::string shapeOf(const std::string& style);
};

}  // namespace qf::content
