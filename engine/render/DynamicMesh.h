#pragma once
#include "engine/render/MeshRenderer.h"

namespace qf {

// A mesh rebuilt by code while the game runs (skid marks, trails): it always holds
// a mesh, starting empty, whose arrays are written through Mesh's setters and
// streamed to the GPU whenever they change.
class DynamicMesh : public MeshRenderer {
public:
    DynamicMesh();

    Mesh& data() { return *mesh; }
    const Mesh& data() const { return *mesh; }

    void onWake() override;
};

}  // namespace qf
