#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/MedalTimes.h"
#include "engine/core/Math.h"

namespace qf::content {

// What a trigger volume of a level is; the collision classifier reacts to it.
enum class VolumeKind { LevelEnd, Water, Death, Checkpoint, Reward };
const char* volumeKindName(VolumeKind k);

// One level as a designer writes it in assets/levels/*.json. Every position is in
// the level's own frame: its root stands at `origin`, turned by `yaw`.
struct LevelLayout {
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Static geometry: a procedural shape, solid unless said otherwise.
    struct Piece {
        std::string kind;  // box, wedge, cylinder, cone, sphere
        Vec3 position{0.0f};
        Vec3 rotation{0.0f};  // Euler degrees
        Vec3 size{1.0f};      // box extents; wedge rises towards -z; cylinder/cone: diameter x, height y
        Color color;
        std::string surface = "street";
        bool solid = true;
    };

    // Moving props: shuttle, pendulum, rotator, rotate, barrier, barrels.
    struct Mover {
        std::string kind;
        Vec3 position{0.0f};
        float yaw = 0;
        Vec3 size{1.0f};       // the moving part
        Color color;
        Vec3 travel{0.0f};     // shuttle: offset of the far end
        float speed = 0;       // shuttle units/s, spinner speed, barrier degrees/s
        float length = 0;      // pendulum arm, spinner arm, barrier boom
        float limit = 0;       // pendulum and barrier swing, degrees
        bool randomStart = false;
        int count = 0;                       // barrels
        Vec3 startZone{0.0f}, startZoneSize{0.0f};  // barrels: where the bike sets them off
        Vec3 catchZone{0.0f}, catchZoneSize{0.0f};  // barrels: where they are sent back
    };

    struct Volume {
        VolumeKind kind = VolumeKind::Death;
        Vec3 position{0.0f};
        Vec3 size{1.0f};
    };

    // The hidden line the level bot rides: x and z in the level frame, speed in
    // the bike's speed units (m/s × 2.7).
    struct Waypoint {
        float x = 0, z = 0, speed = 0;
    };

    std::string name;
    int mode = 1;  // 1 parking, 2 stunt tracks
    int index = 0;  // place in its mode's list (from 0), set when the list is read
    Vec3 origin{0.0f};
    float yaw = 0;
    float levelTime = 0;
    float maxLevelReward = 0;
    MedalTimes medals;
    Vec3 startPosition{0.0f};
    float startYaw = 0;
    Vec3 targetPosition{0.0f};
    float targetYaw = 0;
    Vec3 targetSize{3, 2, 5};
    std::vector<Piece> pieces;
    std::vector<Mover> movers;
    std::vector<Volume> volumes;
    std::vector<Waypoint> route;

    // Throws Error naming the first bad value ("pieces[3].size: ..."). A non-zero
    // expectedMode is the mode of the level list the file belongs to.
    static LevelLayout parse(const std::string& jsonText, int expectedMode = 0);
    static LevelLayout load(const std::string& path, int expectedMode = 0);

    // Level frame to world.
    Vec3 toWorld(const Vec3& local) const;

private:
    static LevelLayout read(const nlohmann::json& j, int expectedMode);
};

}  // namespace qf::content
