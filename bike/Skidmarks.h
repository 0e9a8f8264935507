#pragma once
#include "bike/SkidmarkBuilder.h"

namespace qf {

// The scene's tyre-mark builder, at the world origin. Wheel emitters feed this one.
class Skidmarks : public SkidmarkBuilder {
public:
    using MarkSection = qf::MarkSection;
};

}  // namespace qf
