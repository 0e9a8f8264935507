#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "gameplay/Missions.h"

namespace qf::content {

// The checkpoint courses of the city missions (0 and 8 to 15), read from
// assets/missions/checkpoints.json and built into the missions' roots.
class CheckpointCourses {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Trap {
        Vec3 position{0.0f};
        float yaw = 0;  // faces the way a wrong turn rides
    };
    struct Checkpoint {
        Vec3 position{0.0f};  // on the road's centre line; also where a respawn puts the bike
        float yaw = 0;        // the riding direction through it
        bool reset = false;   // also a reset checkpoint
        std::vector<Trap> traps;  // armed while this checkpoint is the next one
    };
    struct Layout {
        std::vector<Checkpoint> checkpoints;
    };
    struct Course {
        int mission = 0;
        std::vector<Layout> layouts;  // one per layout of the mission root
    };

    // The gate: its trigger spans the road's width.
    static constexpr float kGateWidth = 15, kGateHeight = 8, kGateDepth = 3;
    static constexpr float kRingRadius = 6.4f;

    static std::vector<Course> parse(const std::string& jsonText);
    static std::vector<Course> load(const std::string& path);
    static const std::vector<Course>& standard();

    // Builds each course under its mission's root: one chain ("Checkpoints") per
    // layout, the reset-checkpoint list ("ResetCheckpoints") and the traps. A course
    // with several layouts goes into the layout objects of the root's
    // random-location picker, one chain each.
    static void build(std::vector<Missions>& missions, const std::vector<Course>& courses = standard());
};

}  // namespace qf::content
