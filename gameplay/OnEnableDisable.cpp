/*
 * Forwards its own switching to the bound event lists; Clim5xButtonOff switches the object off,
 * which also leads to OnDisableEvents.
 */
#include "gameplay/OnEnableDisable.h"

#include "engine/core/SceneObject.h"
#include "monetisation/AdsManager.h"

void OnEnableDisable::onEnable() { OnEnableEvents.invoke(); }
void OnEnableDisable::onDisable() { OnDisableEvents.invoke(); }

void OnEnableDisable::BannerOn() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBannerAd();
}

void OnEnableDisable::Clim5xButtonOff() { object().setActive(false); }
