#pragma once
#include <vector>

#include "data/BikeCatalog.h"
#include "engine/core/Engine.h"

namespace qf {
class BikeControl;
}

namespace qf::content {

// Builds a playable bike from a catalogue entry: rigid body and hull, the visible
// model (frame, tank, seat, fork, handlebar, wheels and axles, exhaust, lights,
// nitro flames), a BikeControl with every record filled, engine sounds, the wheel
// particle template, camera viewpoints, siren beacons, police lights on police
// bikes, and the rider with his animation and ragdoll.
//
// The root stands on the ground at its origin, facing +z. Every collider of the
// bike is tagged "Bike". The controller starts in touch mode with input live;
// the scene sets mainCam and may switch to keyboard riding.
class BikeBuilder {
public:
    // Layer of the bike's and rider's colliders; the rider's crash probe and the
    // chase camera's line of sight leave it out.
    static constexpr int kBikeLayer = 8;

    // A template of the entry (it captures a copy of it).
    static Template bikeTemplate(const BikeEntry& bike, const std::vector<SurfaceEntry>& surfaces);
    // Bike `index` of the standard catalogue.
    static Template bikeTemplate(size_t index);
    // Every bike of a catalogue, in garage order.
    static std::vector<Template> templates(const BikeCatalog& catalog);

    // Builds now (call inside a template or scene build, so it wakes whole).
    static SceneObject& build(const BikeEntry& bike, const std::vector<SurfaceEntry>& surfaces);
    // The garage's display copy: the model and its lights with the rider held in his
    // seat, without physics, sounds or controller (nothing of it wakes to ride).
    static SceneObject& buildDisplay(const BikeEntry& bike, const std::vector<SurfaceEntry>& surfaces);
};

}  // namespace qf::content
