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
// The bar full again and the text back to its caption.
void clearHealth(const qf::Ref<qf::UiImage>& bar, const qf::Ref<qf::Text>& text, const std::string& caption);
// Hits closer together than this are one blow: a ram touches with several
// colliders and bounces.
inline constexpr double kHitInterval = 0.5;

}  // namespace objective
