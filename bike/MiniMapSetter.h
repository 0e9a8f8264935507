#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace qf {

// Scene reference to the object's mini-map indicator.
class MiniMapSetter : public Component {
public:
    Ref<SceneObject> indicator;
};

}  // namespace qf
