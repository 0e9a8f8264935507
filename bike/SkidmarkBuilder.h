#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace qf {

// One section of a tyre mark, all in world coordinates.
struct MarkSection {
    Vec3 pos{0.0f};      // centre on the ground, lifted by groundOffset
    Vec3 normal{0.0f};   // ground normal
    Vec4 tangent{0.0f};  // side direction, w = 1
    Vec3 posl{0.0f};     // left edge
    Vec3 posr{0.0f};     // right edge
    float intensity = 0; // darkness, the vertex colour's alpha
    int lastIndex = -1;  // absolute number of the previous section of the strip, -1 first
};

// The ring of mark sections and the mesh rebuilt from it, shared by Skidmarks and
// Skidmarkss. The two stay distinct types so the emitters can find the plain one.
class SkidmarkBuilder : public Component {
public:
    int maxMarks = 1024;
    float markWidth = 0.275f;
    float groundOffset = 0.02f;
    int numMarks = 0;                   // sections ever added
    std::vector<MarkSection> skidmarks; // section n lives in slot n % maxMarks
    bool updated = false;

    // Adds a section and returns its absolute number, or -1 when refused.
    int AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex);

    // The mesh the marks are written into: the object's renderer mesh when it has one.
    Mesh& mesh() { return *mesh_; }
    const MeshPtr& meshPtr() const { return mesh_; }
    // Number of segments the last rebuild drew.
    int drawnSegments() const { return int(mesh_->triangles().size() / 6); }

    void onWake() override;
    void onLateFrame() override;

protected:
    // Rebuilds the mesh from the ring when a section was added since the last time.
    void rebuild();

private:
    MeshPtr mesh_ = std::make_shared<Mesh>("Skidmarks");
};

}  // namespace qf
