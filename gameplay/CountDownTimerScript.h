#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// The scene's one countdown. Its label sits in the HUD's timer box. The mission
// operations and the level start arm it through these fields; the countdown itself
// and the result it raises come with the timer's own work.
class CountDownTimerScript : public qf::Component {
public:
    float timeCounter = 0;
    qf::Ref<qf::Text> timerText;
    bool isTimeStart = false;
    bool callForOnce = true;

    void ResetTimeText();
};
