#pragma once
#include <vector>

#include "screens/UiIcons.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class UiImage;
}

namespace qf::content {

// The city-mission list of free ride: each time it opens, every mission's button
// shows what the mission asks (an icon read from the mission's own objectives)
// and, for the career's missions, whether the stored progress has it cleared.
class MissionPicker : public Component {
public:
    std::vector<Ref<UiImage>> kindIcons;       // one per mission, in catalogue order
    std::vector<Ref<SceneObject>> clearedMarks;

    // What a mission's objectives ask, as an icon; Flag for checkpoints and the unknown.
    static Icon kindOf(SceneObject& missionRoot);
    void refresh();
    void onEnable() override { refresh(); }
};

}  // namespace qf::content
