#pragma once
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace qf::content {

// The city's cars as they are seen: lofted bodies in a few shapes (saloon, hatchback,
// van) with glass all round, a roof in the paint, wheels under dark arches, lamps and
// bumpers. Each model fills the traffic car's footprint (TrafficCar::kWidth by kLength,
// kHeight tall, origin on the road under its centre, front towards +Z) and no more,
// so the colliders that stand for it stay true. One vertex-coloured mesh per look.
class CarModels {
public:
    static constexpr int kBodies = 3;

    static MeshPtr model(Color paint, int body);
    // The same look as seen from afar: body, glass, roof, lamps and dark wheels in a
    // few hundred triangles, with no rims, arches, mirrors or plates.
    static MeshPtr farModel(Color paint, int body);
    // Makes every traffic and mission car of the run use these models.
    static void install();
};

}  // namespace qf::content
