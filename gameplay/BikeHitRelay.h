#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class HItPlayer;

// On each car that hunts the bike: its rams count against the player's health.
// A ram touches with several colliders and may bounce; one blow counts once.
class BikeHitRelay : public qf::Component {
public:
    qf::Ref<HItPlayer> player;

    void onEnable() override;
    void onCollisionEnter(const qf::Collision& c) override;

private:
    double lastHit_ = -1e9;
};
