#pragma once
// What the gameplay controller asks of controllers that are built separately (the
// HUD, the countdown timer, the mission list). Each hook
// is empty until its owner fills it in; an empty hook means that owner is absent
// and its step is skipped.
#include <functional>

namespace qf {
class SceneObject;
}

struct GameplayHooks {
    // The bike shown in the garage (the video-unlock reward pays toward it).
    static inline std::function<int()> garageBikeIndex;
    // Career start: select mission n, show its text, accept it at once.
    static inline std::function<void(int)> startCareerMission;
    // Countdown: start it with this many seconds.
    static inline std::function<void(float)> startTimer;
    static inline std::function<void(bool)> showTimerDisplay;
    static inline std::function<void(bool)> showHandBrakeButtons;
    static inline std::function<void(bool)> showNitroButtons;
    static inline std::function<void()> hideTotalCoinsText;
    // Per-object detail switch of one SmallObjects entry.
    static inline std::function<void(qf::SceneObject&, bool)> applyDetail;

    static void reset() {
        garageBikeIndex = nullptr;
        startCareerMission = nullptr;
        startTimer = nullptr;
        showTimerDisplay = nullptr;
        showHandBrakeButtons = nullptr;
        showNitroButtons = nullptr;
        hideTotalCoinsText = nullptr;
        applyDetail = nullptr;
    }
};
