#pragma once
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// What kind of world object a classifier stands for.
enum class CurrentColliderInfo : int {
    Checkpoint = 0,
    FinishPoint = 1,
    Reward = 2,
    Water = 3,
    Ground = 4,
    Ring = 5,
    Road = 6,
    DropMission = 7,
    Death = 8,
    MissionObject = 9,
};

// What a mission marker of free ride offers.
enum class MissionType : int {
    Parking = 0,
    ImpossibleTracks = 1,
    ClassicMission = 2,
};

// Turns the bike entering this object's trigger into a game event: a coin
// pick-up, a fatal fall into water or off a track, or a mission marker's offer.
class CollisionInfo : public qf::Component {
public:
    bool IsOnce = false;
    qf::Ref<qf::SceneObject> RewardObject;
    MissionType missionType = MissionType::ClassicMission;
    CurrentColliderInfo currentColliderInfo = CurrentColliderInfo::Ground;
    qf::Ref<qf::SceneObject> temp;
    qf::Ref<qf::AudioSource> tempSource;

    void onEnable() override;
    void onDisable() override;
    void onTriggerEnter(qf::Collider& other) override;
    void onTriggerExit(qf::Collider& other) override;

    // "{0:00}m:{1:00}s" of a marker's time; hours are dropped.
    static std::string markerTime(float seconds);
    // Whether a random draw in [0, 1] shows the reward visual: above 0.85 only.
    static bool showsReward(float draw);
    // The marker's start button keeps the offered mode and level; riding out of
    // the marker without it puts back what was stored before the offer.
    static void commitOffer() {
        offerPending_ = false;
        offeredBy_ = {};
    }
    static bool offerPending() { return offerPending_; }

private:
    void pickUp(qf::Collider& other);
    void water(qf::Collider& other);
    void death(qf::Collider& other);
    void offer();
    void withdrawOffer();
    void spawnEffect(const qf::Template& effect, qf::Collider& other, qf::SceneObject* parent);

    static inline bool offerPending_ = false;
    static inline int modeBeforeOffer_ = 0;
    static inline int levelBeforeOffer_ = 0;
    static inline qf::Ref<CollisionInfo> offeredBy_;
};
