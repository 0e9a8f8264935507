#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The checkpoint a walking character goes back to.
class CharacterCheckpoint : public qf::Component {
public:
    qf::Vec3 checkpoint{0.0f};
};

// Puts a walking character ("Player") that falls in back at its checkpoint; the
// bike is never affected.
class KillZone : public qf::Component {
public:
    void onTriggerEnter(qf::Collider& other) override;
};
