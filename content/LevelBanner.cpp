/*
 * Runs the banner in two phases, frame by frame. Until done_ is set it waits for GameManager to
 * have a level, then fills in the texts and shows the banner; after that shown_ counts the seconds
 * on screen until the banner is hidden. A negative shown_ means no banner is running.
 */
#include "content/LevelBanner.h"

#include <string>

#include "content/LevelBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"

namespace qf::content {

void LevelBanner::onFrame() {
    SceneObject* b = banner.get();
    if (!b) return;
    if (!done_) {
        GameManager* gm = GameManager::instance.get();
        SceneObject* level = gm ? gm->currentLevel.get() : nullptr;
        if (!level) return;
        // Set before the checks below, so a level that gets no banner is looked at only once.
        done_ = true;
        const Transform* parent = level->transform().parent();
        int mode = 0;
        if (parent && gm->ParkingLevelsParent && parent == &gm->ParkingLevelsParent->transform()) mode = ParkingMode;
        if (parent && gm->ImpossibleTracksParent && parent == &gm->ImpossibleTracksParent->transform())
            mode = ImpossibleTracksMode;
        const int index = GameManager::currentLevelNum;
        // Mode 0 means neither parent matched; the parking list then only stands in until the next
        // line returns.
        const auto& layouts = LevelBuilder::layouts(mode == 0 ? ParkingMode : mode);
        if (mode == 0 || index < 0 || index >= int(layouts.size())) return;
        if (Text* t = modeLine.get())
            t->text = std::string(mode == ParkingMode ? "PARKING" : "STUNT TRACK") + "  \u00b7  LEVEL " +
                      std::to_string(index + 1);
        if (Text* t = nameLine.get()) t->text = layouts[size_t(index)].name;
        b->setActive(true);
        shown_ = 0;
    }
    if (shown_ < 0) return;
    // Real time: the banner goes on its way whatever pauses the ride.
    shown_ += Time::unscaledDeltaTime();
    const float total = showSeconds + 2 * fadeSeconds;
    if (shown_ >= total) {
        b->setActive(false);
        shown_ = -1;
        return;
    }
    CanvasGroup* group = b->component<CanvasGroup>();
    if (!group) group = &b->addComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    // The lowest of the three wins: with the default times the total is 4.3 seconds, and alpha is
    // 0.25 both at 0.1 and at 4.2.
    group->alpha = std::min({1.0f, shown_ / fadeSeconds, (total - shown_) / fadeSeconds});
}

}  // namespace qf::content
