#pragma once
#include <array>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Math.h"

namespace qf::content {

// Three round badges on one spot, "Medal Gold", "Medal Silver" and "Medal Bronze"
// (in that order in `out`), all hidden: the code shows the one earned.
void medalBadges(SceneObject& parent, Vec2 anchor, Vec2 pos, float size, std::array<Ref<SceneObject>, 3>& out);

}  // namespace qf::content
