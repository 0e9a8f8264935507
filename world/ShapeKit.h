#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace qf::content {

// Procedural model pieces for the bikes and the rider: shells lofted through
// rounded sections, tyres with tread, rims, and a cache so every bike or rider of
// one shape draws the same meshes.
class ShapeKit {
public:
    enum class Axis { Y, Z };

    // One cross-section of a loft: at `at` along the axis, a rounded rectangle
    // (a superellipse of exponent `power`: 2 an ellipse, higher ones boxier) with its
    // centre and half sizes in the plane across the axis. Across Y that plane is
    // (x, z); across Z it is (x, y).
    struct Section {
        float at;
        Vec2 centre;
        Vec2 half;
        float power = 2;
    };

    // A closed shell through the sections (flat caps at both ends). `arc` below 1
    // leaves an open strip of that share of the round, centred on +Z (across Y) or
    // +Y (across Z), or `turn` of the round further on (towards +X): a visor, a
    // stripe or a panel painted over the shell it was cut from.
    static MeshPtr loft(const std::string& name, Axis axis, const std::vector<Section>& sections, int segments = 12,
                        float arc = 1, float turn = 0);
    // The sections grown by `grow` across: a skin to lay over the shell they shape.
    static std::vector<Section> grown(std::vector<Section> sections, float grow);

    // A mudguard: a U-shaped strip (`width` across, sides `depth` deep) bent round
    // the X axis at `radius` from angle `from` to `to` (degrees, 0 straight up,
    // positive towards +Z).
    static MeshPtr fender(float radius, float width, float depth, float from, float to, int steps = 12);

    struct TyreStyle {
        int blocks = 24;        // tread blocks around
        float depth = 0.04f;    // groove depth, share of the radius
        float rib = 0.15f;      // half width of the unbroken centre rib, share of the width (0: knobs across)
        float sidewall = 0.62f; // inner edge radius, share of the radius
        bool whitewall = false;
    };
    // Radius 1 and width 1 around the X axis, flat shaded; its colours are vertex
    // colours (draw it with a white material that uses them).
    static MeshPtr tyre(const TyreStyle& style);

    // A wheel rim of outer radius 1 and width 1 around X, with a hub and `spokes`
    // cast spokes (0: hoop and hub only).
    static MeshPtr rim(int spokes);
    // `count` thin wire spokes from the hub's two flanges to the middle of the rim.
    static MeshPtr wireSpokes(int count);

    // A low sphere 1 across (lamp lenses, beacons) and a tube 1 across and 2 long
    // along Y (like the unit cylinder, with fewer sides).
    static MeshPtr bead();
    static MeshPtr tube();

    // Vertex colours from the normals that read as polished metal: a bright sky
    // above, a dark horizon band, a lighter ground below.
    static void chromeShade(Mesh& mesh);

    // The mesh made once under `key`, shared by everything that asks for it.
    static MeshPtr cached(const std::string& key, const std::function<MeshPtr()>& make);
};

}  // namespace qf::content
