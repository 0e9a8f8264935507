#pragma once
#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace qf {

// Draws a mesh with the object's transform. Renderers sharing one mesh and the
// same material settings (colour aside) are drawn together in one call.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshPtr m, Material mat = {}) : mesh(std::move(m)), material(std::move(mat)) {}

    MeshPtr mesh;
    Material material;
    // Among transparent surfaces, higher orders draw later (on top).
    int sortingOrder = 0;
    // Opaque scenery round the camera (sky, horizon): drawn after the rest of the
    // opaque world, so only the pixels nothing else covers are shaded.
    bool backdrop = false;
    // A plainer mesh drawn, and casting the shadow, in place of `mesh` once the
    // bounds' centre is farther than `farDistance` from the camera. Without one
    // the full mesh shows at any distance.
    MeshPtr farMesh;
    float farDistance = 0;

    Color color() const { return material.color; }
    void setColor(Color c) { material.color = c; }
    // Tweens the colour from its current value; the tween dies with this renderer.
    Tween& fadeColor(Color to, float duration);

    static const std::vector<MeshRenderer*>& all() { return ComponentRegistry<MeshRenderer>::all(); }

private:
    ComponentRegistry<MeshRenderer> registry_{this};
};

}  // namespace qf
