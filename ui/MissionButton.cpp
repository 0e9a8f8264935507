/*
 * Gives a level-list button one of three looks (locked, done or current) and lays the best time
 * and medal over it. Each look sets the number's colour, the status icon, the highlight and the
 * interactable state, which clickable() reads back. showBest hides the icon that a look may have
 * switched on, so it has to run after them.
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

// Here and in showCurrent only the number's colour changes; its text is written by showLocked
// alone.
void MissionButton::showDone() {
    if (Text* t = MissionNumber.get()) t->color = Color::white();
    if (UiImage* s = StatusImage.get()) s->object().setActive(false);
    if (Button* b = MissionButtonObject.get()) b->setInteractable(true);
    setActive(MissionSelectedImage, false);
}

void MissionButton::showCurrent() {
    if (Text* t = MissionNumber.get()) t->color = kCurrentGreen;
    if (UiImage* s = StatusImage.get()) {
        s->object().setActive(true);
        s->sprite = SelectedStatus;
    }
    if (Button* b = MissionButtonObject.get()) b->setInteractable(true);
    setActive(MissionSelectedImage, true);
}

bool MissionButton::clickable() const {
    const Button* b = MissionButtonObject.get();
    return b && b->interactable();
}

void MissionButton::showBest(float seconds, Medal medal) {
    const bool has = seconds > 0;
    if (Text* t = BestTimeText.get()) {
        t->text = has ? RideRecords::clockText(seconds) : "";
        t->object().setActive(has);
    }
    // The time takes the status icon's place.
    if (has)
        if (UiImage* s = StatusImage.get()) s->object().setActive(false);
    // Medals is indexed in this order, so at most one of its objects is active. Without a time all
    // three go off, whatever medal was passed.
    const Medal order[3] = {Medal::Gold, Medal::Silver, Medal::Bronze};
    for (int i = 0; i < 3; ++i) setActive(Medals[size_t(i)], has && medal == order[i]);
}
