/*
 * Schedules its object's destruction on the first frame, reading `seconds` then.
 */
#include "world/CityEffectLifetime.h"

#include "engine/core/Engine.h"

namespace qf::content {

void CityEffectLifetime::onFirstFrame() { destroy(object(), seconds); }

}  // namespace qf::content
