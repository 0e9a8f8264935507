#pragma once
#include "engine/core/Object.h"

#include <string>

namespace qf {
class Text;
class UiImage;
class Collider;
class Rigidbody;
class SceneObject;
}  // namespace qf

// Small helpers the car missions' objectives share.
namespace objective {

// The goal of the current mission is reached: its record says so and no mission is
// in progress; the countdown turns that into the result screen.
void reportSuccess();
// The collider belongs to the player's bike.
bool isBike(const qf::Collider& c);
bool isBike(const qf::SceneObject& o);
// The rigid body on the object or the nearest one above it.
qf::Rigidbody* bodyOf(qf::SceneObject* o);
bool frozen(const qf::Rigidbody* body);
// The city traffic's car container goes at once (missions with their own cars).
void removeTrafficCars();
// The city traffic comes back at normal density, around the bike's camera.
void reloadTraffic(qf::SceneObject* traffic);

// A health bar: full at the starting health; the number after the prefix.
void showHealth(const qf::Ref<qf::UiImage>& bar, const qf::Ref<qf::Text>& text, const std::string& prefix, float value,
                float original);
// The health back at its start, the bar full and the text (where there is one) the bare number.
void refillHealth(float& value, float original, const qf::Ref<qf::UiImage>& bar, const qf::Ref<qf::Text>& text);
// One point of health lost, shown on the bar and after the prefix.
void loseHealth(float& value, float original, const qf::Ref<qf::UiImage>& bar, const qf::Ref<qf::Text>& text,
                const std::string& prefix);
// The bar full again and the text back to its caption.
void clearHealth(const qf::Ref<qf::UiImage>& bar, const qf::Ref<qf::Text>& text, const std::string& caption);
// Hits closer together than this are one blow: a ram touches with several
// colliders and bounces.
inline constexpr double kHitInterval = 0.5;

// Lets one hit through per blow.
class BlowGate {
public:
    void reset() { last_ = -1e9; }
    // A hit at now (in game seconds): true when it starts a new blow.
    bool pass(double now) {
        if (now - last_ < kHitInterval) return false;
        last_ = now;
        return true;
    }

private:
    double last_ = -1e9;
};

// An objective's trigger that counts the bike riding in. One switched on round a
// bike that already stands in it (a layout drawn again under a parked bike) counts
// only after the bike has left it once. Colliders of the bike entering in the first
// physics step after the switch-on were there already.
class ArrivalGate {
public:
    // From the owner's enable reaction.
    void armed(double fixedTime, float fixedStep) {
        inside_ = 0;
        wasThere_ = false;
        firstStepEnd_ = fixedTime + 1.5 * double(fixedStep);
    }
    // A bike collider entered: true when this is the bike arriving.
    bool enter(double fixedTime) {
        if (fixedTime <= firstStepEnd_) wasThere_ = true;
        return ++inside_ == 1 && !wasThere_;
    }
    // A bike collider left: true when it was the last one inside.
    bool exit() {
        if (inside_ == 0 || --inside_ > 0) return false;
        wasThere_ = false;
        return true;
    }

private:
    int inside_ = 0;
    bool wasThere_ = false;
    double firstStepEnd_ = -1e9;
};

// The gate armed now, by the engine's physics clock.
void arm(ArrivalGate& gate);
// A bike collider entered now.
bool arrived(ArrivalGate& gate);

}  // namespace objective
