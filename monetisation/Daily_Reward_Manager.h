#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "monetisation/DailyRewardInfo.h"
#include "ui/CircleGlow.h"

namespace qf {
class AudioClip;
class AudioSource;
class Button;
class SceneObject;
class Text;
}  // namespace qf

class GarageUI;

// The daily reward calendar: one day claimed at a time, in order, each free once
// msToWait has passed since the last claim (or at once with a video), the cycle
// starting again after the last day. Its object stays active, so the calendar
// opens its panel by itself when a day becomes free.
class Daily_Reward_Manager : public qf::Component {
public:
    static inline qf::Ref<Daily_Reward_Manager> Instance;

    static constexpr const char* kChestsOpened = "ChestsOpened";
    static constexpr const char* kClaim = "CLAIM";
    static constexpr const char* kClaimed = "Claimed";
    static constexpr const char* kComingSoon = "COMING SOON!";
    // The bike a day's claim gives (days 4 and 7), or -1.
    static constexpr int bikeOfDay(int day) { return day == 3 ? 3 : day == 6 ? 7 : -1; }

    // ---- scene data
    std::vector<DailyRewardInfo> TotalReward;  // the days, in order
    qf::Ref<qf::SceneObject> DailyRewardPanel;
    qf::Ref<qf::Text> mainTimer;  // outside the calendar (the menu's daily bonus button)
    float msToWait = 5000;
    std::shared_ptr<const qf::AudioClip> buttonClickSound;
    std::shared_ptr<const qf::AudioClip> CurrentRewardAudioClip;
    std::vector<qf::Ref<qf::Button>> chestButton;  // built at start
    uint64_t LastChestOpen = 0;
    qf::Ref<qf::Text> chestTimer;
    std::vector<qf::Ref<qf::SceneObject>> DailyRewardButtons;     // free claim, per day
    std::vector<qf::Ref<qf::SceneObject>> DailyRewardByAdButton;  // claim with a video, per day
    std::vector<qf::Ref<qf::Text>> StatusText, RewardAmount, TitleText;
    qf::Ref<GarageUI> UImanager;
    CircleGlow circleGlowClass;

    // The current day, 0-based; a stored value outside the calendar reads as day 0.
    int CheckCollected() const;
    static void setCheckCollected(int day);

    // Whether the wait since the last claim is over (remaining seconds below 0).
    bool ready() const;
    float remainingSeconds() const;

    void onWake() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    // ---- button actions
    void ChestClick();
    void DailyRewardByAd();
    void OpenDailyReward();
    void CloseDailyReward();
    void PlayCollectRewardAudioClip();

private:
    void refreshDays();
    void clickSound();
    // A running spin, a loading screen or the rate prompt keeps the panel shut for now.
    bool mayOpenPanel() const;
    qf::AudioSource* audio_ = nullptr;
};
