#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// The ride's own options, kept in the profile as 0/1 flags (on unless set to 0):
// the city radar ("RadarOn") and the ghost of the best ride ("GhostOn"). The
// settings panels' On and Off buttons call these and mark the one chosen.
class RideOptions : public qf::Component {
public:
    static constexpr const char* kRadarKey = "RadarOn";
    static constexpr const char* kGhostKey = "GhostOn";
    static bool radar();
    static bool ghost();
    static void setRadar(bool on);
    static void setGhost(bool on);

    qf::Ref<qf::SceneObject> RadarOnMark, RadarOffMark, GhostOnMark, GhostOffMark;

    void onEnable() override { refresh(); }
    void RadarButton(bool on);
    void GhostButton(bool on);
    void refresh();
};
