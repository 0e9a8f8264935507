#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// A chain of checkpoints ridden in order. Only the next one is shown; taking the
// last one hides the chain and completes the mission.
class CollectCheckpoints : public qf::Component {
public:
    std::vector<qf::Ref<qf::SceneObject>> checkPoints;  // in riding order, each with a DetectCheckPoint
    int nextCheckpoint = 0;                              // the one to take next: the number taken

    void ActivateNextCheckPoint();
    void Reset();
    void ShowCheckPointsCount();
    // The counter as the HUD shows it: 3 taken of 10 reads "3 /10".
    static std::string countText(int taken, int length);
    // Shows checkpoint i (when it exists), the others stay as they are.
    void showCheckPoint(int i);

    void onEnable() override;
    void onFirstFrame() override;
    void onDisable() override;
};
