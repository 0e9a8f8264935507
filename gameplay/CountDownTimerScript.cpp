/*
 * Runs the countdown and judges the current mission by it. arm starts the clock, onFrame moves it
 * and compares the time left with the record's completion flag, and callForOnce lets a single
 * result through. Whoever starts another run must set callForOnce again, because arm leaves it
 * alone.
 */
#include "gameplay/CountDownTimerScript.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "ui/CanvasManager.h"

using namespace qf;

// Fractions are cut, so 125.9 reads as 2 minutes and 5 seconds.
std::string CountDownTimerScript::timeText(float t) {
    const int minutes = int(std::floor(std::fmod(t, 3600.0f) / 60.0f));
    const int seconds = int(std::floor(std::fmod(t, 60.0f)));
    return format::padded(minutes) + ":" + format::padded(seconds);
}

Missions* CountDownTimerScript::record() const {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->currentMission() : nullptr;
}

void CountDownTimerScript::onFirstFrame() {
    callForOnce = true;
    // A level that armed the countdown already keeps its own time.
    if (isTimeStart) return;
    if (Missions* r = record()) timeCounter = r->timeTaken;
}

void CountDownTimerScript::onFrame() {
    if (!isTimeStart) return;
    timeCounter -= Time::deltaTime();
    elapsed += Time::deltaTime();
    // Below zero the text is left as it was, so no negative time is shown.
    if (timeCounter >= 0)
        if (Text* t = timerText.get()) t->text = timeText(timeCounter);

    // Only a record of the catalogue is judged; record 0 also judges the levels.
    Missions* r = record();
    CanvasManager* hud = CanvasManager::instance.get();
    if (!r || !hud || !callForOnce) return;
    if (r->isTimeDependent) {
        // A goal already reached is excluded, so a late clock cannot fail it.
        if (timeCounter < 0 && !r->isMissionComplete) {
            callForOnce = false;
            hud->ShowWarning(kTimeOver);
            hud->MissionFailed();
        } else if (timeCounter > 0 && r->isMissionComplete) {
            hud->MissionComplete();
            callForOnce = false;
        }
    } else if (r->isMissionComplete) {
        hud->MissionComplete();
        callForOnce = false;
    }
}

void CountDownTimerScript::ResetTimeText() {
    if (qf::Text* t = timerText.get()) t->text = "Time";
}

void CountDownTimerScript::arm(float seconds) {
    timeCounter = seconds;
    elapsed = 0;
    isTimeStart = true;
}
