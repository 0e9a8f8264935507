/*
 * Swaps a picture's sprite on a timer: the first frame checks the wiring and sets the first due
 * time, and later frames draw a sprite once it has passed.
 */
#include "ui/RandomSpriteChanger.h"

#include <cstdio>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

void RandomSpriteChanger::onFirstFrame() {
    if (!imageToChange || spriteArray.empty()) {
        std::fprintf(stderr, "Image or sprite array not set!\n");
        setEnabled(false);
        return;
    }
    nextChangeTime = float(qf::Time::realtimeSinceStartup()) + changeInterval;
}

void RandomSpriteChanger::onFrame() {
    const float now = float(qf::Time::realtimeSinceStartup());
    if (now < nextChangeTime) return;
    if (qf::UiImage* image = imageToChange.get()) {
        if (!spriteArray.empty())
            image->sprite = spriteArray[size_t(qf::Random::global().range(0, int(spriteArray.size())))];
    }
    // Counted from now, so a long stall causes one change, not a burst.
    nextChangeTime = now + changeInterval;
}
