#pragma once
#include <array>

#include "gameplay/RideRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"

namespace qf {
class Button;
class Text;
class UiImage;
}  // namespace qf

// One button of the level list: the 0-based level it plays and the parts that
// show whether it is done, current or locked.
class MissionButton : public qf::Component {
public:
    int MissionNo = 0;
    qf::Ref<qf::Button> MissionButtonObject;
    qf::Ref<qf::Text> MissionNumber;
    qf::Ref<qf::SceneObject> MissionSelectedImage;
    qf::Ref<qf::UiImage> StatusImage;
    qf::Sprite LockStatus, SelectedStatus;
    qf::Ref<qf::Text> BestTimeText;                       // "m:ss.s" once the level has a best
    std::array<qf::Ref<qf::SceneObject>, 3> Medals;      // gold, silver, bronze

    // Not clickable, white number, the lock on show, no highlight.
    void showLocked(int levelNumber);
    void showDone();
    void showCurrent();
    bool clickable() const;
    // The level's best time and the medal it earned; 0 shows neither.
    void showBest(float seconds, Medal medal);
};
