#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bots/BikeRider.h"

namespace qf::content {

class LevelRider;

// A bot for "City 1". It rides only through the chase camera's controls, as the
// on-screen buttons do, and waits for the gameplay controller to spawn the bike.
//  level:         rides the current parking level or stunt track along its hidden
//                 route with the level validator's rider, then stops in the target.
//  full-throttle: full throttle straight ahead, no steering.
//  mission:       rides the current city mission: to its objectives along the
//                 streets, through them in order, keeping with whom it escorts.
//  idle:          no input at all.
//  steer-off:     full throttle steered hard right, off a stunt track's edge.
//  speed-trap:    free ride: along the streets to a shown speed trap and through it
//                 flat out, for its photo.
//  marker:        free ride: along the streets into the nearest mission marker,
//                 and stands there with its offer on show.
// On a parking level or stunt track each of them then says how the level ended:
// the level, its time, the result and the coins before and after.
class CityAutopilot : public BikeRider {
public:
    enum class Kind { Level, FullThrottle, Idle, SteerOff, Mission, SpeedTrap, Marker };

    static std::optional<Kind> parse(std::string_view name);
    static const std::vector<std::string>& names();

    Kind kind = Kind::Idle;

    // level: the bike has entered the level's target.
    bool arrived() const { return arrived_; }

    void onFrame() override;

private:
    void startRider();
    void reportResult();
    void reportMission();

    Ref<LevelRider> rider_;
    bool started_ = false;
    bool arrived_ = false;
    double startTime_ = 0;
    bool levelSeen_ = false;
    bool reported_ = false;
    bool missionSeen_ = false;
    int missionIndex_ = -1;
    int coinsBefore_ = 0;
    double levelStart_ = 0;
    double endTime_ = -1;  // when the level's ending began
};

}  // namespace qf::content
