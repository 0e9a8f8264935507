/*
 * Passes a collision with the bike on to the player's health, at most once per kHitInterval.
 */
#include "gameplay/BikeHitRelay.h"

#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "gameplay/HItPlayer.h"
#include "gameplay/CarObjective.h"

using namespace qf;

// Far enough back that the first touch after enabling counts.
void BikeHitRelay::onEnable() { lastHit_ = -1e9; }

void BikeHitRelay::onCollisionEnter(const Collision& c) {
    if (!c.collider || !objective::isBike(*c.collider)) return;
    const double now = Time::time();
    if (now - lastHit_ < objective::kHitInterval) return;
    lastHit_ = now;
    if (HItPlayer* p = player.get(); p && p->isActiveAndEnabled()) p->PlayerHit();
}
