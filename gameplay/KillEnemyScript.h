#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "gameplay/CarObjective.h"

namespace qf {
class Text;
class UiImage;
}  // namespace qf
class CountDownTimerScript;

// On the rescue's enemy car: its health ("enemy: "), one point lost each time the
// bike rams it. At 0 the enemy is wrecked: frozen where it stands and "crash"
// shown. Beating it never ends the mission by itself.
class KillEnemyScript : public qf::Component {
public:
    static constexpr const char* kPrefix = "enemy: ";
    static constexpr const char* kCrash = "crash";

    float enemyHealthValue = 10;
    float originalHealthValue = 10;
    qf::Ref<CountDownTimerScript> timer;
    qf::Ref<qf::UiImage> enemyHealthImage;
    qf::Ref<qf::Text> enemyHealthText;

    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;
    void onCollisionEnter(const qf::Collision& c) override;

    bool Hit();

private:
    objective::BlowGate blows_;
};
