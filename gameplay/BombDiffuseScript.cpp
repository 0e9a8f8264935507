/*
 * Drains the radial image while the button is held and reports success once it is empty.
 */
#include "gameplay/BombDiffuseScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiImage.h"
#include "gameplay/MissionObjective.h"

using namespace qf;

void BombDiffuseScript::onEnable() { isHold = false; }

void BombDiffuseScript::onFrame() {
    UiImage* image = diffuseImageScale.get();
    if (!isHold || !image) return;
    // With diffuseTime 4, a frame of 0.02 s takes 0.005 off the fill, so a full image lasts four
    // seconds.
    image->setFillAmount(image->fillAmount() - Time::deltaTime() / diffuseTime);
    if (image->fillAmount() <= 0) mission::reportSuccess();
}

void BombDiffuseScript::onDisable() {
    isHold = false;
    if (UiImage* image = diffuseImageScale.get()) image->setFillAmount(1);
    object().setActive(false);
}

void BombDiffuseScript::HoldDiffuseButton() { isHold = true; }
void BombDiffuseScript::ReleaseDiffuseButton() { isHold = false; }
