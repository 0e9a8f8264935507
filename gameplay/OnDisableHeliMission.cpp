#include "gameplay/OnDisableHeliMission.h"

#include "gameplay/HelicopActivator.h"

using namespace qf;

void OnDisableHeliMission::onEnable() {
    if (heli) copy = &instantiate(heli, &object());
    if (SceneObject* a = activator.get()) {
        a->setActive(true);
        if (auto* act = a->component<HelicopActivator>()) act->heliCopterReference();
    }
}

void OnDisableHeliMission::onDisable() {
    if (SceneObject* c = copy.get()) {
        // Hidden at once: a re-enable in this frame must not find the old one by its tag.
        c->setActive(false);
        Engine::current().destroy(*c);
    }
    copy = nullptr;
    if (SceneObject* c = canvas.get()) c->setActive(false);
}
