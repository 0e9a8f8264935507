#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/ui/UiImage.h"

// Shows a random sprite of spriteArray on imageToChange every changeInterval
// seconds of real time (repeats allowed).
class RandomSpriteChanger : public qf::Component {
public:
    qf::Ref<qf::UiImage> imageToChange;
    std::vector<qf::Sprite> spriteArray;
    float changeInterval = 1;
    float nextChangeTime = 0;  // real time since start-up

    void onFirstFrame() override;
    void onFrame() override;
};
