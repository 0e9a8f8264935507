#pragma once
#include "engine/core/Component.h"
#include "engine/render/Image.h"

// Replaces the mouse cursor with a picture whose top-left corner is the hot spot.
class SetCursor : public qf::Component {
public:
    qf::ImagePtr CursorTexture;

    void onFirstFrame() override;
};
