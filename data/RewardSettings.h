#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/EasingCurve.h"

namespace qf::content {

// The daily calendar and the reward wheel as a designer tunes them (assets/rewards.json).
struct RewardSettings {
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Day {
        std::string title;
        int amount = 100;
        std::string sound;  // a clip of the sound library
        std::string picture = "coins";  // coins or bike
    };
    struct Daily {
        float msToWait = 5000;
        std::vector<Day> days;
    } daily;
    struct Wheel {
        float msToWait = 5000;
        std::vector<int> prizes;  // one per segment, in segment order
        std::vector<EasingCurve> curves;
        int animationSelectNo = 0;
        int randomTime = 1;
        float speed = 1;
    } wheel;

    // Throws Error naming the offending value ("wheel.speed: ...").
    static RewardSettings parse(const std::string& text);
    static RewardSettings load(const std::string& path);
    static const RewardSettings& standard();
};

}  // namespace qf::content
