#pragma once
#include <cstddef>

#include "engine/render/Image.h"

namespace qf::content {

// A still of a catalogue bike as the garage shows it (its bodywork, livery and
// seated rider), seen three-quarters from the side on a clear background, for
// panels that show a bike as a picture. Empty without a drawing renderer (headless)
// or for a bike the catalogue does not have.
Sprite bikeSnapshot(size_t bike, int width, int height);

}  // namespace qf::content
