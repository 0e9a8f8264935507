#pragma once
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace qf {

// Scene reference to a mesh whose size other content reads.
class MeshSize : public Component {
public:
    MeshPtr meshFilter;
};

}  // namespace qf
