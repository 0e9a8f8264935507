#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "gameplay/CarObjective.h"

namespace qf {
class Text;
class UiImage;
}  // namespace qf
class CountDownTimerScript;

// On the rescue's enemy car: the health of the car being rescued ("boss: "), one
// point lost each time the enemy rams it (the rescued car is tagged "Player"); at
// 0 the rescue has failed. A wrecked (frozen) enemy rams no more.
class HittingOtherCar : public qf::Component {
public:
    static constexpr const char* kPrefix = "boss: ";

    float carHealthValue = 10;
    float originalHealthValue = 10;
    qf::Ref<CountDownTimerScript> timer;
    qf::Ref<qf::UiImage> carHealthImage;
    qf::Ref<qf::Text> carHealthText;

    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDisable() override;
    void onCollisionEnter(const qf::Collision& c) override;

    // One ram; false when it came too soon after the last to count.
    bool Hit();

private:
    objective::BlowGate blows_;
};
