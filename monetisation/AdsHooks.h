#pragma once
// Where the ad orchestrator reaches scene controllers that are built separately
// (the menu's GarageUI, the HUD's CanvasManager, the daily reward calendar, the reward
// wheel) without depending on them; the bike list it reads through its instance. Each
// owner fills its hooks when it wakes; a hook must
// do nothing when its owner is no longer live. An empty hook means the owner is
// absent and that step is skipped, exactly like a missing controller.
#include <functional>
#include <string>

struct AdsHooks {
    // The menu's warning line (GarageUI.ShowWarning).
    static inline std::function<void(const std::string&)> menuWarning;
    // Reward id 1: the menu's coin text after the balance grew (GarageUI.ShowScoreText).
    static inline std::function<void()> menuCoinsChanged;
    // Reward id 2: the garage after a video counted toward its bike (GarageUI.OnCompleteBikeRewardAd).
    static inline std::function<void()> menuBikeUnlocked;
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

    // A hook that hands `fn` the owner `current()` returns, and does nothing without one.
    template <class Current, class Fn>
    static auto whileLive(Current current, Fn fn) {
        return [current, fn](auto... args) {
            if (auto* owner = current()) fn(*owner, args...);
        };
    }

    static void reset() {
        menuWarning = nullptr;
        menuCoinsChanged = nullptr;
        menuBikeUnlocked = nullptr;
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
