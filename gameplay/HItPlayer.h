#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace qf {
class SceneObject;
class Text;
class UiImage;
}  // namespace qf
class CountDownTimerScript;

// Survive the attack: the player's health, one point lost for each ram of a
// hunting car (they report through their BikeHitRelay, or straight here when this
// sits on the car). Below 0 the attack has won; health above 0 when the countdown
// runs out, the player has.
class HItPlayer : public qf::Component {
public:
    static constexpr const char* kCaption = "PlayerHealth:";

    float playerHealthValue = 10;
    float originalHealthValue = 10;
    qf::Ref<CountDownTimerScript> timer;
    qf::Ref<qf::UiImage> playerHealthImage;
    qf::Ref<qf::Text> playerHealthText;
    qf::Ref<qf::SceneObject> healthPanel;  // shown while the attack lasts

    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;
    void onCollisionEnter(const qf::Collision& c) override;

    // The bike was rammed.
    void PlayerHit();
};
