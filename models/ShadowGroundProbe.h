#pragma once

namespace qf::content {

// Lets blob shadows find the ground under them with a physics ray that ignores
// the bike's own colliders. Both riding scenes use it.
void installShadowGroundProbe();

}  // namespace qf::content
