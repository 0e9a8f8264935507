#pragma once
#include "engine/core/Component.h"

// A place the bike goes back to when it skips a checkpoint: reached once ridden through.
class ResetCheckPointScript : public qf::Component {
public:
    bool HasPlayerReached = false;

    void onTriggerEnter(qf::Collider& other) override;
};
