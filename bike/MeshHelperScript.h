#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {

class MeshRenderer;

// The blink of a bike put back on the road: its renderers and the rider's go
// off and on twice.
class MeshHelperScript : public Component {
public:
    std::vector<Ref<MeshRenderer>> bikeMeshes;
    std::vector<Ref<MeshRenderer>> playerMeshes;  // the rider's body parts

    // Answers the chase camera's blink request for the object it sits on.
    void onWake() override;
    void Blink();
    void SetMeshOn();
    void SetMeshOff();

private:
    Routine blinking();
    void setAll(bool on);
};

}  // namespace qf
