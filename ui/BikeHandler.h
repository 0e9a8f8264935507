#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace qf {
class Text;
class UiImage;
}  // namespace qf

// The garage's bike catalogue and the bike on show. Browsing shows a bike;
// only SelectedBike stores the choice as "BikeSelect".
class BikeHandler : public qf::Component {
public:
    struct Bike {
        qf::Ref<qf::SceneObject> bikeObject;  // the display model, made when the handler wakes
        float bikeEngineValue = 0, bikeBrakeValue = 0, bikeFuelValue = 0;
        qf::Ref<qf::Text> priceText;
        int bikePrice = 0;
        int videosCount = 0;
    };

    static inline qf::Ref<BikeHandler> instance;

    qf::Ref<qf::UiImage> BikeEngineValueBar, BikeBrakeValueBar, BikeFuelValueBar;
    std::vector<Bike> allBikes;
    std::vector<qf::Template> AllBikesObject;  // display models, one per entry
    qf::Ref<qf::SceneObject> showroom;         // where the display models stand
    int bikeIndex = 0;

    void onWake() override;
    void onFirstFrame() override;
    void onDestroy() override;

    void SelectedBike(int index);
    void NextBike();
    void PreviousBike();

    // The bike the gameplay scene spawns, out of `count` bikes: the one last shown
    // in a garage if it is owned, else the stored "BikeSelect" if owned, else bike 0.
    static int bikeToRide(int count);
    // The bike last shown in a garage, 0 before any.
    static int shownIndex() { return lastShown_.value_or(0); }
    // Forgets the last shown bike (a new program run).
    static void resetShown() { lastShown_.reset(); }

private:
    void show(int previous, bool hideAll);
    qf::Routine spawnEffect();
    // Kept across the scene change: the gameplay scene reads it after the menu is gone.
    static inline std::optional<int> lastShown_;
};
