#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"

namespace qf {
class RoadGraph;
}

namespace qf::content {

// The round radar of a city ride: the streets around the bike from the road
// graph, turned so the bike's heading points up, the bike at the centre, the
// running mission's goals, the mission markers and the speed traps. A goal past
// the edge shows as a pointer on the rim. Off with the radar setting, and on
// stunt tracks, which float far from the city.
class Radar : public UiImage {
public:
    enum class Kind { Goal, Marker, Trap };
    struct Blip {
        Kind kind = Kind::Goal;
        Vec3 world{0.0f};
        Color color;
        Vec2 at{0.0f};       // from the centre, in radii (heading up, right to the right)
        bool onRim = false;  // a goal past the edge, drawn as a pointer at `at`
    };

    float range = 125;       // metres from the centre to the rim
    float scanEvery = 0.25f; // seconds of unscaled time between looks for goals, markers and traps
    std::shared_ptr<const RoadGraph> roads;

    // Where a world point lies on a radar centred on `centre` with the bike's
    // heading `forward` up, in radii; past 1 it is off the disc.
    static Vec2 place(const Vec3& centre, const Vec3& forward, const Vec3& p, float range);

    void onLateFrame() override;
    void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) override;

    const std::vector<Blip>& blips() const { return blips_; }
    bool showing() const { return showing_; }

private:
    void gather();
    void add(Kind kind, SceneObject* o, Color c);

    struct Found {
        Ref<SceneObject> object;  // read every frame: cars and the helicopter move
        Kind kind;
        Color color;
    };
    std::vector<Blip> blips_;
    std::vector<Found> found_;  // what the last scan found
    Vec3 centre_{0.0f}, forward_{0, 0, 1};
    float nextScan_ = -1;
    bool showing_ = false;
};

}  // namespace qf::content
