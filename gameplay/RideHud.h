#pragma once
// What the game manager shows and hides on the riding HUD. The HUD controller
// (ui/CanvasManager) implements it and fills `live` when it wakes, so the manager
// reaches the HUD without depending on it; without a live HUD every step is skipped.
#include <functional>
#include <string>

class RideHud {
public:
    static inline std::function<RideHud*()> live;

    virtual ~RideHud() = default;

    // The timer's box above the ride.
    virtual void showTimerBox(bool on) = 0;
    // The hand-brake button (parking and stunt rides) or the nitro button (city rides).
    virtual void showRideButtons(bool handBrake, bool nitro) = 0;
    // A career ride opens with its mission selected, its text on the strip, and accepted.
    virtual void startCareerMission(int level) = 0;
    // Free ride: the button that opens the mission list.
    virtual void offerMissionList() = 0;
    // The coin total shown in the menu's corner is not part of a ride.
    virtual void hideCoinTotal() = 0;
    // A mission offered through its button: the offer panel with its text.
    virtual void showMissionOffer(const std::string* missionText) = 0;
    // Whether the mission strip of the ride is up.
    virtual bool missionStripShown() const = 0;
    // The offer closes as the mission starts; the checkpoint counter shows for
    // checkpoint missions; `panel` is the offer panel that was up.
    virtual void missionAccepted(bool checkpointCounter, int panel) = 0;
    virtual void missionCancelled() = 0;
    // A fresh run of a mission may complete (and pay) again.
    virtual void ClearMissionCompletionGuard() = 0;
    virtual void OnEnableSpeedCapturePanel() = 0;
    virtual void OnDisableSpeedCapturePanel() = 0;
};
