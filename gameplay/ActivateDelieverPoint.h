#pragma once
#include "engine/core/Component.h"

// On the delivery hint panel: its OK button closes it.
class ActivateDelieverPoint : public qf::Component {
public:
    void OkayButton();
};
