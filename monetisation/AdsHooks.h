#pragma once
// Where the ad orchestrator reaches scene controllers that are built separately
// (the HUD's CanvasManager, the daily reward calendar, the reward wheel); the menu's
// GarageUI and its bike list it reaches through their instances. Each owner fills its hooks when it wakes; a hook must
// do nothing when its owner is no longer live. An empty hook means the owner is
// absent and that step is skipped, exactly like a missing controller.
#include <functional>
#include <string>

struct AdsHooks {
    // The live scene's warning line and its self-hiding panel.
    static inline std::function<void(const std::string&)> hudWarning;   // CanvasManager

    // Reward id 1: the coin texts after the balance grew.
    static inline std::function<void()> hudCoinsChanged;   // CanvasManager coin text
    // Reward id 3: CanvasManager.Get2xFuelAfterWatchVideo.
    static inline std::function<void()> fuelReward;
    // Reward id 4: CanvasManager.AddDoubleScore, then DoubleCoinsButton hidden.
    static inline std::function<void()> doubleReward;
    // Reward id 5: Daily_Reward_Manager.ChestClick.
    static inline std::function<void()> dailyRewardChest;
    // Reward id 6: close the speed-capture screen; paid adds speedCaptureReward.
    static inline std::function<void(bool paid)> speedCaptureClose;
    // Reward id 7: SpinWheel.SpinWithAd.
    static inline std::function<void()> wheelSpinWithAd;
    // Reward id 8: CanvasManager 5x claim (2500, button and coin badge hidden).
    static inline std::function<void()> claim5x;

    static void reset() {
        hudWarning = nullptr;
        hudCoinsChanged = nullptr;
        fuelReward = nullptr;
        doubleReward = nullptr;
        dailyRewardChest = nullptr;
        speedCaptureClose = nullptr;
        wheelSpinWithAd = nullptr;
        claim5x = nullptr;
    }
};
