/*
 * Sorts a bike's entry into a trigger by currentColliderInfo and passes it to the handler for a
 * pick-up, a fall into water, a death or a mission offer. Pick-ups and deaths use IsOnce to act a
 * single time until the object is enabled again. An offer picks a random level, shows it in the
 * HUD and stores its mode and level at once. The values it replaced are kept in static fields
 * shared by all markers, so withdrawOffer can put them back unless commitOffer or a water fall has
 * closed the offer first.
 */
#include "gameplay/CollisionInfo.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

using namespace qf;

namespace {

// Gates the particle effects of pick-ups and deaths; the water effect is made at every quality
// level.
bool highQuality() {
    const int q = GarageUI::GameQualityLevel();
    return q == 2 || q == 3;
}

void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* p = t.get()) p->text = s;
}

std::string rewardText(float value) { return format::money(std::llround(value)); }

}  // namespace

std::string CollisionInfo::markerTime(float t) {
    const double minutes = std::floor(std::fmod(double(t), 3600.0) / 60.0);
    const double seconds = std::floor(std::fmod(double(t), 60.0));
    return format::padded((long long)minutes) + "m:" + format::padded((long long)seconds) + "s";
}

// The comparison is strict, so a draw of exactly 0.85 keeps the visual hidden.
bool CollisionInfo::showsReward(float draw) { return draw > 0.85f; }

void CollisionInfo::onEnable() {
    // Clearing the flag here lets an object that is switched off and on again be collected, or be
    // fatal, once more.
    IsOnce = false;
    if (SceneObject* r = RewardObject.get()) r->setActive(showsReward(Random::global().value()));
}

void CollisionInfo::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Bike")) return;
    switch (currentColliderInfo) {
        case CurrentColliderInfo::Checkpoint:
        case CurrentColliderInfo::FinishPoint:
        case CurrentColliderInfo::Ring:
        case CurrentColliderInfo::DropMission:
            // These kinds have no handler here; the entry is just recorded in the flag.
            IsOnce = true;
            break;
        case CurrentColliderInfo::Reward:
            pickUp(other);
            break;
        case CurrentColliderInfo::Water:
            water(other);
            break;
        case CurrentColliderInfo::Death:
            death(other);
            break;
        case CurrentColliderInfo::MissionObject:
            offer();
            break;
        case CurrentColliderInfo::Ground:
        case CurrentColliderInfo::Road:
            break;
    }
}

void CollisionInfo::onTriggerExit(Collider& other) {
    if (!other.object().compareTag("Bike") || currentColliderInfo != CurrentColliderInfo::MissionObject) return;
    if (CanvasManager* hud = CanvasManager::instance.get())
        if (SceneObject* p = hud->MissionStartPanel.get()) p->setActive(false);
    withdrawOffer();
}

// A marker that goes away with its offer open (the ride left for the menu, a
// restart) takes the offer with it, as riding out of it would.
void CollisionInfo::onDisable() {
    if (offeredBy_.get() == this) withdrawOffer();
}

// Does nothing unless an offer is pending, so riding out of a marker after commitOffer keeps the
// mission the player accepted.
void CollisionInfo::withdrawOffer() {
    if (!offerPending_) return;
    GarageUI::setCurrentGameMode(modeBeforeOffer_);
    GarageUI::setCurrentLevel(levelBeforeOffer_);
    offerPending_ = false;
    offeredBy_ = {};
}

// An empty template makes nothing. Otherwise the effect appears at the pose of the collider that
// entered, and temp and tempSource are replaced by the newest one.
void CollisionInfo::spawnEffect(const Template& effect, Collider& other, SceneObject* parent) {
    if (!effect) return;
    Transform& at = other.transform();
    SceneObject& made = instantiate(effect, nullptr, at.position(), at.rotation());
    if (parent) made.transform().setParent(&parent->transform());
    temp = made;
    tempSource = made.component<AudioSource>();
    if (AudioSource* s = tempSource.get()) s->play();
}

void CollisionInfo::pickUp(Collider& other) {
    if (IsOnce) return;
    GameManager* gm = GameManager::instance.get();
    if (gm && highQuality()) {
        // Parented to the bike, the effect travels with it; without a current bike it stays where
        // the pick-up happened.
        BikeControl* bike = gm->currentBikeControl.get();
        spawnEffect(gm->RewardCollectParticle, other, bike ? &bike->object() : nullptr);
    }
    CanvasManager* hud = CanvasManager::instance.get();
    if (hud) hud->ShowNotification("Reward " + std::to_string(CanvasManager::kPickupReward) + " Coins");
    GameManager::speedCaptureReward = CanvasManager::kPickupReward;
    if (hud) {
        hud->AddScore(CanvasManager::kPickupReward);
        if (SceneObject* b = hud->Claim5xRewardButton.get())
            if (!b->activeSelf()) b->setActive(true);
        if (Text* t = hud->totalScoreInBg.get()) t->object().setActive(false);
    }
    IsOnce = true;
}

void CollisionInfo::water(Collider& other) {
    GameManager* gm = GameManager::instance.get();
    // The effect gets no parent, so it stays at the point of the fall, and the camera loses its
    // target and no longer has the bike to follow.
    if (gm) {
        spawnEffect(gm->WaterParticle, other, nullptr);
        if (BikeCamera* cam = gm->bikeCam.get()) cam->target = nullptr;
    }
    GarageUI::setCurrentGameMode(FreeMode);
    GarageUI::setCurrentLevel(0);
    // A fall ends any offer: what was stored now is free ride.
    offerPending_ = false;
    if (CanvasManager* hud = CanvasManager::instance.get()) hud->LevelFailed();
}

void CollisionInfo::death(Collider& other) {
    // A bike may bring several colliders into the volume; the flag keeps the later ones from
    // failing the level again.
    if (IsOnce) return;
    GameManager* gm = GameManager::instance.get();
    if (gm && highQuality()) {
        spawnEffect(gm->ImposibleStuntDeathParticle, other, nullptr);
        if (BikeCamera* cam = gm->bikeCam.get()) cam->target = nullptr;
    }
    if (CanvasManager* hud = CanvasManager::instance.get()) hud->LevelFailed();
    IsOnce = true;
}

void CollisionInfo::offer() {
    CanvasManager* hud = CanvasManager::instance.get();
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    const char* title = nullptr;
    int count = 0, mode = 0;
    switch (missionType) {
        case MissionType::ClassicMission:
            // The career range, so the mission offered is the one the reload plays.
            title = "CLASSIC MISSION";
            // The smaller of the two sizes wins: with 10 career levels and 16 missions, only
            // indices 0 to 9 can be offered.
            count = std::min(GarageUI::CareerModeTotalLevels, int(gm->allMissions.size()));
            mode = CareerMode;
            break;
        case MissionType::ImpossibleTracks:
            title = "STUNT MISSION";
            count = int(gm->impossibleTrackLevelInfo.size());
            mode = ImpossibleTracksMode;
            break;
        case MissionType::Parking:
            title = "PARKING MISSION";
            count = int(gm->parkingLevelInfo.size());
            mode = ParkingMode;
            break;
        default:
            // An unlisted mission type opens the panel with the texts it already has and stores
            // nothing, so no offer becomes pending.
            if (hud)
                if (SceneObject* p = hud->MissionStartPanel.get()) p->setActive(true);
            return;
    }
    if (count <= 0) return;  // nothing to offer
    const int b = Random::global().range(0, count);
    std::string reward, time;
    if (missionType == MissionType::ClassicMission) {
        const Missions& m = gm->allMissions[size_t(b)];
        reward = rewardText(float(m.missionReward));
        time = m.isTimeDependent ? markerTime(m.timeTaken) : "Not Required";
    } else {
        // Parking and stunt levels share one record type, so a single branch reads the reward and
        // time of both.
        const auto& info = missionType == MissionType::Parking ? gm->parkingLevelInfo : gm->impossibleTrackLevelInfo;
        reward = rewardText(info[size_t(b)].MaxLevelReward);
        time = markerTime(info[size_t(b)].LevelTime);
    }
    if (hud) {
        if (SceneObject* p = hud->MissionStartPanel.get()) p->setActive(true);
        setText(hud->MissionTitle, title);
        setText(hud->MissionReward, reward);
        setText(hud->MissionTime, time);
    }
    // Only the first open offer saves the stored values. If a second marker offers before the
    // first is withdrawn, saving again would record the first offer's mode as the one to return
    // to.
    if (!offerPending_) {
        modeBeforeOffer_ = GarageUI::CurrentGameMode();
        levelBeforeOffer_ = GarageUI::CurrentLevel();
        offerPending_ = true;
    }
    // The latest marker owns the offer, so onDisable of an earlier one leaves it alone.
    offeredBy_ = this;
    GarageUI::setCurrentGameMode(mode);
    GarageUI::setCurrentLevel(b);
}
