// The completion panel's time line: a completed parking level, stunt track or
// career mission is timed against its best and its medal times.
#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/RideRecords.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

using namespace qf;

void CanvasManager::recordRideTime() {
    const int mode = GarageUI::CurrentGameMode();
    CountDownTimerScript* t = timer.get();
    if (!RideRecords::keepsTimes(mode) || !t) return;
    const RideRecords::Outcome o = RideRecords::record(mode, GameManager::currentLevelNum, t->elapsed);
    if (Text* text = CompleteTimeText.get()) text->text = "Time " + RideRecords::clockText(o.time);
    show(NewBestText, o.newBest);
    const Medal order[3] = {Medal::Gold, Medal::Silver, Medal::Bronze};
    for (int i = 0; i < 3; ++i) show(CompleteMedals[size_t(i)], o.medal == order[i]);
    // Against the ghost of the best ride, to the tenth shown.
    if (Text* g = GhostDiffText.get()) {
        const bool raced = ghostTime > 0;
        g->object().setActive(raced);
        if (raced) {
            const float d = std::round((o.time - RideRecords::rounded(ghostTime)) * 10) / 10;
            char buf[48];
            std::snprintf(buf, sizeof buf, "Ghost %s%.1f s", d < 0 ? "\u2212" : "+", double(std::fabs(d)));
            g->text = buf;
        }
    }
    if (onRideTimed) onRideTimed(o);
}
