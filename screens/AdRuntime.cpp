/*
 * Sets up the simulated ads of a run: the runtime owns the networks and publishes plain pointers
 * to them, while a separate builder makes the manager's scene object and its overlay.
 */
#include "screens/AdRuntime.h"

#include "data/BikeCatalog.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "monetisation/AdsManager.h"
#include "platform/AdNetworks.h"

namespace qf::content {

// Members are built in the order the class declares them: the networks come last because they take
// settings_, houseAds_ and cap_. They are destroyed first for the same reason.
AdRuntime::AdRuntime(const AdNetworkSettings& settings)
    : settings_(settings),
      houseAds_(std::make_unique<HouseAds>(settings.videoSeconds, settings.interstitialSeconds)),
      cap_(std::make_shared<InterstitialCap>(settings.interstitialFirstAfterSeconds, settings.interstitialEverySeconds)),
      primary_(std::make_unique<SimulatedPrimaryNetwork>(settings_, houseAds_.get(), cap_)),
      secondary_(std::make_unique<SimulatedSecondaryNetwork>(settings_, houseAds_.get(), cap_)) {
    AdNetworks::install(primary_.get(), secondary_.get(), &settings_);
}

AdRuntime::~AdRuntime() {
    // Clears the global pointers only if they are still this object's, so a runtime installed
    // later keeps its own.
    if (AdNetworks::primary() == primary_.get()) AdNetworks::install(nullptr, nullptr, nullptr);
}

AdNetworkSettings AdRuntime::standardSettings() { return AdNetworkSettings::load(BikeCatalog::assetPath("ads.json")); }

SceneObject& buildAdsManager() {
    SceneObject& ads = createObject("AdsManager");
    AdsManager& manager = ads.addComponent<AdsManager>();

    SceneObject& loading = createObject("Loading Ad", &ads);
    // Over the gameplay HUD, whose canvases go up to 20, and under the consent form at 1100.
    loading.addComponent<Canvas>().sortingOrder = 950;
    SceneObject& shade = createObject("Shade", &loading);
    shade.addComponent<UiRect>().stretch();
    shade.addComponent<UiImage>(Color(0, 0, 0, 0.86f));
    SceneObject& label = createObject("Text", &loading);
    label.addComponent<UiRect>().stretch();
    Text& t = label.addComponent<Text>("Loading ad...", 34, TextAnchor::MiddleCenter);
    t.bold = true;
    loading.setActive(false);
    manager.loadingScreen = loading;
    return ads;
}

}  // namespace qf::content
