#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace qf::content {

// The ride that set a level's best time, as poses of the bike and its rider a
// few times a second: enough to draw a ghost of it. Kept in the data folder as
// ghosts/<mode>-<level>.ghost, a small versioned binary file.
struct GhostRecord {
    static constexpr uint32_t kVersion = 1;
    static constexpr float kStep = 0.05f;  // seconds of ride time between samples

    struct Pose {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
    };
    // One object under the bike's root, named by its path ("Body/Fork#0"): a part
    // that never moved keeps one pose, the others one per sample.
    struct Part {
        std::string path;
        bool moves = false;
        Pose still;
    };

    int mode = 0, level = 0, bike = 0;
    float time = 0;                 // the ride's time at its completion
    std::vector<Part> parts;
    std::vector<float> times;       // ride time of each sample, rising
    std::vector<Pose> root;         // the bike root's world pose per sample
    std::vector<Pose> moving;       // samples x moving parts, in part order

    size_t movingCount() const;
    // The root's pose at ride time t (between samples, interpolated; clamped at the ends).
    Pose rootAt(float t) const;
    // Local poses of every part at t, in part order.
    void partsAt(float t, std::vector<Pose>& out) const;

    std::string encode() const;
    // Strict: any fault (foreign or damaged bytes, another version, sizes that
    // do not add up, a bad number) gives nullopt and the reason in `why`.
    static std::optional<GhostRecord> decode(std::string_view bytes, std::string& why);

    static std::filesystem::path path(int mode, int level);
    // The record of a level, or nullopt; a file that is there but cannot be used
    // is named with the reason in one line on stderr.
    static std::optional<GhostRecord> load(int mode, int level);
    // Through the safe writer; "" or why it failed.
    std::string save() const;
};

}  // namespace qf::content
