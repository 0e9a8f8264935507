#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

struct Missions;

// The scene's one countdown: every frame while it runs it counts down on scaled
// time, shows the time left in the HUD's timer box and turns the current mission
// record's completion flag, or the end of its time, into a result screen.
class CountDownTimerScript : public qf::Component {
public:
    float timeCounter = 0;
    qf::Ref<qf::Text> timerText;
    bool isTimeStart = false;
    bool callForOnce = true;
    // Scaled seconds the countdown has run since it was last armed: the ride's time.
    float elapsed = 0;

    static constexpr const char* kTimeOver = "Time is over.";

    void onFirstFrame() override;
    void onFrame() override;
    void ResetTimeText();
    // Starts the countdown afresh from `seconds`.
    void arm(float seconds);

    // "mm:ss" of the time left; hours are dropped.
    static std::string timeText(float seconds);

private:
    Missions* record() const;
};
