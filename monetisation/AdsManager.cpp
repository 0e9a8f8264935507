#include "monetisation/AdsManager.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Constants.h"
#include "gameplay/GameplayHooks.h"
#include "monetisation/AdsHooks.h"
#include "platform/AppServices.h"
#include "ui/GarageUI.h"

void AdsManager::onWake() {
    if (!instance) {
        instance = this;
        qf::Engine::current().keepAcrossLoads(object());
    } else if (instance.get() != this) {
        qf::destroy(object());
    }
}

bool AdsManager::online() { return qf::AppServices::current().internetReachable(); }

bool AdsManager::isRewardedVideoAvailable() const { return false; }

void AdsManager::ShowRewardedVideo() {
    if (!online()) return;
    tellNoVideo();
}

void AdsManager::ShowInterstitial() {
    if (!online()) return;
}

void AdsManager::ShowBanner() {
    if (!online()) return;
    bannerShown_ = true;
}

void AdsManager::HideBanner() { bannerShown_ = false; }

void AdsManager::tellNoVideo() {
    if (AdsHooks::menuWarning) AdsHooks::menuWarning(kNoVideoText);
    if (AdsHooks::hudWarning) AdsHooks::hudWarning(kNoVideoText);
    // The speed-capture screen waits on this video: give the game back, unpaid.
    if (rewardIndex == 6 && AdsHooks::speedCaptureClose) AdsHooks::speedCaptureClose(false);
}

void AdsManager::GiveReward() {
    try {
        applyReward(rewardIndex);
    } catch (const std::exception&) {
        // A failing step ends its row; nothing else changes.
    }
}

void AdsManager::applyReward(int id) {
    switch (id) {
    case 1:
        GarageUI::addCoins(Constants::watchVideoFreeCoins);
        if (AdsHooks::menuCoinsChanged) AdsHooks::menuCoinsChanged();
        if (AdsHooks::hudCoinsChanged) AdsHooks::hudCoinsChanged();
        break;
    case 2: {
        int bike = GameplayHooks::garageBikeIndex ? GameplayHooks::garageBikeIndex() : 0;
        qf::KeyValueStore& store = qf::Engine::current().store();
        int views = store.getInt(GarageUI::bikeWatchVideoKey(bike), 0) + 1;
        store.setInt(GarageUI::bikeWatchVideoKey(bike), views);
        int needed = AdsHooks::bikeVideosCount ? AdsHooks::bikeVideosCount(bike) : -1;
        if (needed >= 0 && views >= needed) store.setInt(GarageUI::bikePurchasedKey(bike), 1);
        if (AdsHooks::bikeRewardCompleted) AdsHooks::bikeRewardCompleted();
        break;
    }
    case 3:
        if (AdsHooks::fuelReward) AdsHooks::fuelReward();
        break;
    case 4:
        if (AdsHooks::doubleReward) AdsHooks::doubleReward();
        break;
    case 5:
        if (AdsHooks::dailyRewardChest) AdsHooks::dailyRewardChest();
        break;
    case 6:
        if (AdsHooks::speedCaptureClose) AdsHooks::speedCaptureClose(true);
        break;
    case 7:
        if (AdsHooks::wheelSpinWithAd) AdsHooks::wheelSpinWithAd();
        break;
    case 8:
        if (AdsHooks::claim5x) AdsHooks::claim5x();
        break;
    default:
        break;
    }
}
