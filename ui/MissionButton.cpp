/*
 * Puts a level button into one of three looks: locked, done or current. Each look sets the
 * number's colour, the highlight, the status picture's visibility and the clickable state, so a
 * button can go from one to another in any order. Parts that are not wired are skipped.
 */
#include "ui/MissionButton.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

using namespace qf;

namespace {
const Color kCurrentGreen(0.2f, 0.9f, 0.3f, 1);

void setActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* p = o.get()) p->setActive(on);
}
}  // namespace

// The only look that writes the number's text; the other two just recolour what is there.
void MissionButton::showLocked(int levelNumber) {
    if (Text* t = MissionNumber.get()) {
        t->text = std::to_string(levelNumber);
        t->color = Color::white();
    }
    setActive(MissionSelectedImage, false);
    if (UiImage* s = StatusImage.get()) {
        s->object().setActive(true);
        s->sprite = LockStatus;
    }
    if (Button* b = MissionButtonObject.get()) b->setInteractable(false);
}

void MissionButton::showDone() {
    if (Text* t = MissionNumber.get()) t->color = Color::white();
    if (UiImage* s = StatusImage.get()) s->object().setActive(false);
    if (Button* b = MissionButtonObject.get()) b->setInteractable(true);
    setActive(MissionSelectedImage, false);
}

void MissionButton::showCurrent() {
    if (Text* t = MissionNumber.get()) t->color = kCurrentGreen;
    if (UiImage* s = StatusImage.get()) {
        // Switched on again because showDone hides the whole picture object.
        s->object().setActive(true);
        s->sprite = SelectedStatus;
    }
    if (Button* b = MissionButtonObject.get()) b->setInteractable(true);
    setActive(MissionSelectedImage, true);
}

// A button without its Button part counts as not clickable.
bool MissionButton::clickable() const {
    const Button* b = MissionButtonObject.get();
    return b && b->interactable();
}
