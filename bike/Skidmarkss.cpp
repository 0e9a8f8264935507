#include "bike/Skidmarkss.h"

#include "bike/WheelSkidmarks.h"
#include "engine/core/Engine.h"
#include "engine/physics/WheelCollider.h"

namespace qf {

void Skidmarkss::onFirstFrame() {
    // The mesh is written in world coordinates.
    if (transform().position() != Vec3(0.0f)) transform().setPosition(Vec3(0.0f));
}

void Skidmarkss::onLateFrame() {
    if (!skidmake) {
        // A wheel that already lays marks keeps its one emitter.
        for (WheelCollider* wheel : Engine::current().findObjectsOfType<WheelCollider>())
            if (!wheel->object().component<WheelSkidmarks>()) wheel->object().addComponent<WheelSkidmarks>();
        skidmake = true;
    }
    rebuild();
}

}  // namespace qf
