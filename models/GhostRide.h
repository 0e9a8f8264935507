#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "models/GhostRecord.h"

namespace qf {
class Text;
}

namespace qf::content {

// On a parking level or stunt track: records the ride (the bike's root and the
// local pose of every part under it, on the countdown's clock) and, when it sets
// the level's best time, keeps it as the level's ghost. With the ghost setting on
// and a ghost kept, a see-through copy of that ride's bike and rider replays it
// from the start: nothing of it collides or makes a sound. Under the timer it
// tells how far ahead ("-1.2 s") or behind ("+0.8 s") the bike is of the ghost at
// the same place along the level.
class GhostRide : public Component {
public:
    Ref<Text> liveText;  // under the timer

    void onLateFrame() override;

    const std::optional<GhostRecord>& replayed() const { return replay_; }
    SceneObject* ghost() const { return ghost_.get(); }
    // The ride time at which the replay reached the record's end, or -1.
    float replayEnded() const { return replayEnded_; }
    // Seconds the bike is behind the ghost at its place along the level (negative: ahead).
    float liveDifference() const { return liveDiff_; }
    bool hasLiveDifference() const { return hasDiff_; }

    // Turns a bike's display copy into a ghost: see-through and glowing faintly, with
    // no shadow, light, sound, sparks, colliders or body.
    static void makeGhostly(SceneObject& copy);
    // Where a world point lies along the level's hidden route, in metres from its start.
    static float progressAlong(const std::vector<Vec3>& route, const Vec3& p);

private:
    struct Tracked {
        std::string path;
        Ref<SceneObject> object;
    };
    void start();
    void sample(float t);
    void keep(float t);
    void buildGhost();
    void drawGhost(float t);
    void updateDifference(float t);

    bool started_ = false;
    bool saved_ = false;
    int mode_ = 0, level_ = 0, bike_ = 0;
    Ref<SceneObject> bikeRoot_;
    std::vector<Tracked> tracked_;
    std::vector<float> times_;
    std::vector<GhostRecord::Pose> rootPoses_, partPoses_;  // recorded: samples x tracked
    float nextSample_ = 0;

    std::optional<GhostRecord> replay_;
    Ref<SceneObject> ghost_;
    std::vector<Ref<SceneObject>> ghostParts_;  // per record part, null where the copy has none
    std::vector<GhostRecord::Pose> scratch_;
    std::vector<Vec3> route_;
    std::vector<float> ghostProgress_;  // per sample, never falling
    float replayEnded_ = -1;
    float liveDiff_ = 0;
    bool hasDiff_ = false;
};

}  // namespace qf::content
