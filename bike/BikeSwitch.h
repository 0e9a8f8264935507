#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

// Scene references: the bikes of a display and the camera looking at them.
class BikeSwitch : public Component {
public:
    std::vector<Ref<SceneObject>> Bikes;
    Ref<SceneObject> MyCamera;
};

}  // namespace qf
