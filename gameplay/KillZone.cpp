/*
 * Moves a tagged character to the position held in its own CharacterCheckpoint; one without that
 * component stays put.
 */
#include "gameplay/KillZone.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

void KillZone::onTriggerEnter(qf::Collider& other) {
    qf::SceneObject& o = other.object();
    if (!o.compareTag("Player")) return;
    if (auto* c = o.component<CharacterCheckpoint>()) o.transform().setPosition(c->checkpoint);
}
