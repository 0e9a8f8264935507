#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/anim/EasingCurve.h"

namespace qf {
class AudioSource;
class Button;
class SceneObject;
class Text;
class Transform;
}  // namespace qf

// The reward wheel: a free spin once msToWait has passed since the last claim (the
// calendar's claim time), a video spin at any time. The segment is drawn when the
// spin starts; the wheel then eases along an authored curve onto it, and the prize
// is paid when it comes to rest.
class SpinWheel : public qf::Component {
public:
    static inline qf::Ref<SpinWheel> Instance;
    static constexpr const char* kReadyText = "TO WIN REWARDS";
    // The draw of the next spin instead of a random one (scripts and tests); used once.
    static inline std::optional<double> nextValue;

    // ---- scene data
    qf::Ref<qf::Text> mainTimerText, SpinButtonTimerText, SpinText;
    qf::Ref<qf::SceneObject> TimerIcon, SpinIcon, SpinButtonAnim, SpinBg;
    qf::Ref<qf::Button> SpinButton;
    qf::Ref<qf::Button> videoSpinButton;  // not interactable while the wheel turns
    qf::Ref<qf::AudioSource> SpinAudio;
    float msToWait = 5000;
    uint64_t LastChestOpen = 0;
    std::vector<int> prize;
    std::vector<EasingCurve> animationCurves;
    int animationSelectNo = 0;
    qf::Ref<qf::SceneObject> rotateTransfrom;
    int randomTime = 1;
    float speed = 1;
    float angleSelected = 90;
    bool spinning = false;
    float anglePerItem = 45;
    int itemNumber = 0;
    std::vector<qf::Ref<qf::SceneObject>> ChildTransform;  // segment pictures, each with an image
    std::vector<qf::Ref<qf::Text>> RewardText;
    qf::Ref<qf::Text> rewardGivenText;  // the amount on the menu's reward-given panel
    bool isClockwise = true;
    std::function<void(int)> OnStartSpinAction, OnEndSpinAction;

    // Segment of a draw v in [0, 1] (thresholds compared in double precision).
    static int segmentFor(double v, bool freeSpin);
    // Where a spin onto segment n aims (before the routine's own start angle).
    float targetAngle(int n) const;
    bool ready() const;
    float remainingSeconds() const;

    void onWake() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    // ---- button actions
    void Spin();
    void SpinWithRewardedAd();
    void SpinWithAd();
    void SetAngleEnd(int choice);
    void SetClockwise(bool clockwise) { isClockwise = clockwise; }
    void CloseRewardGivenPanel();

private:
    double draw();
    void startSpin(int n, bool freeSpin);
    qf::Routine SpinTheWheel(float duration, float target, bool freeSpin);
    float wheelZ() const;
    void setWheelZ(float z);
};
