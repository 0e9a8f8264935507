#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// A button action that shows and hides a tooltip; it starts shown, so the first
// call hides it.
class EnableTooltip : public qf::Component {
public:
    qf::Ref<qf::SceneObject> Tooltip;
    bool enable = true;

    void TriggerToolTip();
};
