#pragma once
#include "engine/core/Component.h"

namespace qf::content {

// Removes a spawned effect once it has played, so repeated pick-ups and splashes
// do not pile up objects.
class CityEffectLifetime : public Component {
public:
    float seconds = 4;
    void onFirstFrame() override;
};

}  // namespace qf::content
