#pragma once
#include <memory>
#include <string>

#include "screens/HouseAds.h"
#include "platform/AdNetworkSettings.h"
#include "platform/SimulatedPrimaryNetwork.h"
#include "platform/SimulatedSecondaryNetwork.h"

namespace qf::content {

// The ads of one run: the settings, the house-ad presenter and both simulated
// networks, installed for the ad orchestrator while this object lives.
class AdRuntime {
public:
    explicit AdRuntime(const AdNetworkSettings& settings);
    ~AdRuntime();
    AdRuntime(const AdRuntime&) = delete;
    AdRuntime& operator=(const AdRuntime&) = delete;

    // assets/ads.json; throws AdNetworkSettings::Error when it is missing or bad.
    static AdNetworkSettings standardSettings();

    const AdNetworkSettings& settings() const { return settings_; }
    HouseAds& houseAds() { return *houseAds_; }
    SimulatedPrimaryNetwork& primary() { return *primary_; }
    SimulatedSecondaryNetwork& secondary() { return *secondary_; }

private:
    AdNetworkSettings settings_;
    std::unique_ptr<HouseAds> houseAds_;
    std::shared_ptr<InterstitialCap> cap_;  // one for both networks
    std::unique_ptr<SimulatedPrimaryNetwork> primary_;
    std::unique_ptr<SimulatedSecondaryNetwork> secondary_;
};

// The ad orchestrator's scene object, with its "loading ad" overlay; it survives
// scene loads (a second one removes itself).
SceneObject& buildAdsManager();

}  // namespace qf::content
