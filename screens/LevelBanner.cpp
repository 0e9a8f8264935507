/*
 * Announces the level just built with a banner that fades in, holds and fades out. Each frame it
 * holds back while an interstitial is open, then waits for a level, takes its words from
 * describeLevel once and runs the fade on real time. done_ records that the one attempt was made;
 * shown_ is the banner's age in seconds, below zero while none is running.
 */
#include "screens/LevelBanner.h"

#include <string>

#include "world/LevelBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "monetisation/AdsManager.h"

namespace qf::content {

bool describeLevel(const GameManager& gm, std::string& modeLine, std::string& name) {
    const SceneObject* level = gm.currentLevel.get();
    if (!level) return false;
    const Transform* parent = level->transform().parent();
    // Stays 0 when the level hangs under neither parent, and the caller then shows nothing.
    int mode = 0;
    if (parent && gm.ParkingLevelsParent && parent == &gm.ParkingLevelsParent->transform()) mode = ParkingMode;
    if (parent && gm.ImpossibleTracksParent && parent == &gm.ImpossibleTracksParent->transform())
        mode = ImpossibleTracksMode;
    const int index = GameManager::currentLevelNum;
    if (mode == 0) return false;
    const auto& layouts = LevelBuilder::layouts(mode);
    if (index < 0 || index >= int(layouts.size())) return false;
    modeLine = std::string(mode == ParkingMode ? "PARKING" : "STUNT TRACK") + "  \u00b7  LEVEL " + std::to_string(index + 1);
    name = layouts[size_t(index)].name;
    return true;
}

void LevelBanner::onFrame() {
    SceneObject* b = banner.get();
    if (!b) return;
    // A full-screen ad at the ride's start would hide the banner: it waits for the ad to close.
    if (AdsManager* ads = AdsManager::instance.get(); ads && ads->interstitialShowing()) return;
    if (!done_) {
        GameManager* gm = GameManager::instance.get();
        if (!gm || !gm->currentLevel) return;
        // Set before the lookup, so a ride without a describable level is not asked about again
        // every frame.
        done_ = true;
        std::string mode, name;
        if (!describeLevel(*gm, mode, name)) return;
        if (Text* t = modeLine.get()) t->text = mode;
        if (Text* t = nameLine.get()) t->text = name;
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
    // With the default times the total is 4.3 s: alpha is 0.5 at 0.2 s, 1 from 0.4 s to 3.9 s, and
    // 0.5 again at 4.1 s.
    group->alpha = std::min({1.0f, shown_ / fadeSeconds, (total - shown_) / fadeSeconds});
}

}  // namespace qf::content
