#include "engine/render/DynamicMesh.h"

namespace qf {

DynamicMesh::DynamicMesh() {
    mesh = std::make_shared<Mesh>("Dynamic");
    mesh->dynamic = true;
}

void DynamicMesh::onWake() {
    // Someone may have replaced or dropped the mesh before the object woke.
    if (!mesh) mesh = std::make_shared<Mesh>("Dynamic");
    mesh->dynamic = true;
}

}  // namespace qf
