#pragma once
#include "bike/SkidmarkBuilder.h"

namespace qf {

// A builder that also snaps itself to the origin and, on its first late update,
// gives every wheel collider in the scene a skid-mark emitter. The emitters feed
// the plain Skidmarks, so this one's own mesh stays empty.
class Skidmarkss : public SkidmarkBuilder {
public:
    using markSection = qf::MarkSection;

    bool skidmake = false;  // emitters already attached

    void onFirstFrame() override;
    void onLateFrame() override;
};

}  // namespace qf
