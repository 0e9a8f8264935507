#include "gameplay/CountDownTimerScript.h"

void CountDownTimerScript::ResetTimeText() {
    if (qf::Text* t = timerText.get()) t->text = "Time";
}
