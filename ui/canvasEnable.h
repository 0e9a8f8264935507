#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

// Brings a canvas to the front while this object is enabled.
class canvasEnable : public qf::Component {
public:
    qf::Ref<qf::Canvas> canvas;

    void onEnable() override;
    void onDisable() override;
};
