/*
 * Keeps a course's progress as flags on the checkpoints themselves and works out the latest one
 * from them.
 */
#include "gameplay/ResetCheckPointsParentScript.h"

#include "engine/core/SceneObject.h"
#include "gameplay/ResetCheckPointScript.h"

using namespace qf;

void ResetCheckPointsParentScript::Reset() {
    for (auto& r : ResetCheckPoints)
        if (ResetCheckPointScript* p = r.get()) p->HasPlayerReached = false;
}

SceneObject* ResetCheckPointsParentScript::GetLatestCheckPointPosition() const {
    if (ResetCheckPoints.empty()) return nullptr;
    // Counted, not searched: reset checkpoints are met in list order.
    int reached = 0;
    for (auto& r : ResetCheckPoints)
        if (const ResetCheckPointScript* p = r.get(); p && p->HasPlayerReached) ++reached;
    // Two flags set give index 1, the second entry. A gap shifts the result: flags on entries 0
    // and 2 also give entry 1.
    const int index = reached > 0 ? reached - 1 : 0;
    ResetCheckPointScript* p = ResetCheckPoints[size_t(index)].get();
    return p ? &p->object() : nullptr;
}
