#pragma once
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace qf {
class AudioClip;
}

// One day of the daily reward calendar.
struct DailyRewardInfo {
    std::string DayInfo = "Day 1";
    qf::Sprite RewardImage;  // shown by the day's card
    int RewardAmount = 100;
    std::shared_ptr<const qf::AudioClip> RewardCollectAudioClip;
};
