/*
 * Shows the help card once per profile, then adds up ride time on each frame and fades the card
 * out through a CanvasGroup.
 */
#include "ui/FirstRideHelp.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"

using namespace qf;

void FirstRideHelp::onFirstFrame() {
    SceneObject* c = card.get();
    if (!c) return;
    KeyValueStore& store = Engine::current().store();
    const bool first = store.getInt(kSeenKey, 0) != 1;
    c->setActive(first);
    if (!first) return;
    store.setInt(kSeenKey, 1);
    shown_ = 0;
}

void FirstRideHelp::onFrame() {
    SceneObject* c = card.get();
    if (!c || shown_ < 0) return;
    shown_ += Time::deltaTime();
    // With 20 and 1 seconds, alpha stays 1 up to 20 s, is 0.5 at 20.5 s, and the card goes
    // inactive at 21 s.
    const float left = showSeconds + fadeSeconds - shown_;
    if (left <= 0) {
        c->setActive(false);
        shown_ = -1;
        return;
    }
    CanvasGroup* group = c->component<CanvasGroup>();
    if (!group) group = &c->addComponent<CanvasGroup>();
    group->alpha = left < fadeSeconds ? left / fadeSeconds : 1;
}
