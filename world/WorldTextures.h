#pragma once
#include "engine/render/Image.h"

namespace qf::content {

// The surfaces of the world, painted in code. Each picture tiles seamlessly and is
// mostly light grey detail: the vertex or material colour gives the surface its hue,
// so one picture serves many buildings or lawns. Every one is made once per process
// and shared, so equal surfaces draw together.
class WorldTextures {
public:
    enum class Kind {
        Road,        // asphalt across a two-way street: grain, patches, cracks, tyre wear in each lane
        Asphalt,     // the same asphalt without lanes (junctions, lots)
        Paving,      // square slabs with joints
        Concrete,    // cast concrete, roofs, kerbs, quay walls
        Grass,       // lawn with blades and mown patches
        Dirt,        // packed earth with pebbles and ruts
        Planks,      // timber boards
        Windows,     // one bay of one storey: wall and a framed window
        Glazing,     // one bay of one storey of an office tower: glass, mullions, spandrel
        Shopfront,   // one shop: a sign band over a wide window
        Clouds,      // white with alpha: scattered clouds
        Glow,        // white with alpha: a soft round glow
        Stripes,     // hazard stripes for track edges and barriers
        Fields,      // farmland seen from high above, in its own colours
        Bay,         // one parking bay: a white frame round a dark painted floor
        Count,
    };

    static ImagePtr get(Kind kind);
    // Metres one repeat of the picture covers on the ground where that applies.
    static float metresPerRepeat(Kind kind);
};

}  // namespace qf::content
