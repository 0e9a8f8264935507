#include "ui/AutoDisable.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PanelAnimator.h"
#include "ui/GarageUI.h"

namespace {
const char* const kHide = "hide";
}

void AutoDisable::restart() {
    const bool wasShowing = isActiveAndEnabled();
    object().setActive(true);  // showing a hidden panel runs onEnable, which is this same step
    if (wasShowing || !isActiveAndEnabled()) enableStep();
}

void AutoDisable::onEnable() { enableStep(); }

void AutoDisable::onDisable() { TimeToDisable = isWarningImage ? 3.0f : 1.0f; }

void AutoDisable::enableStep() {
    cancelCall(kHide);
    if (!animationSuppressed()) {
        // Panels carry a PanelAnimator; a general animator with states of these names works too.
        if (auto* panel = object().component<qf::PanelAnimator>()) panel->play(stateName());
        else if (auto* animator = object().component<qf::Animator>()) animator->play(stateName());
    }
    callLater(TimeToDisable, [this] { object().setActive(false); }, kHide);
}

bool AutoDisable::animationSuppressed() const {
    GarageUI* menu = GarageUI::Instance.get();
    if (!menu) return false;
    qf::SceneObject* garage = menu->garagepanel.get();
    if (!garage) return false;
    qf::SceneObject* parent = object().parent();
    return parent && parent->name == garage->name && !garage->activeSelf();
}
