#pragma once
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/AdCallbackQueue.h"
#include "platform/AdCover.h"
#include "platform/AdNetworkSettings.h"
#include "platform/AdPresenter.h"
#include "platform/InterstitialCap.h"
#include "platform/PrimaryAdNetwork.h"

namespace qf {

// The primary network as a simulated SDK: starts and loads take the settings'
// time, a load fills with the settings' rate, and a shown ad is handed to the
// presenter (or ends at once the way a forced outcome says). It reaches no network.
class SimulatedPrimaryNetwork : public PrimaryAdNetwork {
public:
    // The presenter is not owned and must outlive the network (null: ads fail to show).
    // The cap is shared with the other network; none: one of its own from the settings.
    SimulatedPrimaryNetwork(const AdNetworkSettings& settings, AdPresenter* presenter,
                            std::shared_ptr<InterstitialCap> cap = nullptr);
    ~SimulatedPrimaryNetwork() override;

    void start(std::function<void(std::optional<StartStatus>)> done) override;
    bool started() const override { return core_->started; }
    void setTestDeviceIds(const std::vector<std::string>& ids) override { testDevices_ = ids; }
    void setPauseWhileCovered(bool on) override { core_->pauseWhileCovered = on; }
    void setEventsOnMainThread(bool) override {}  // every event already comes from pump()
    void loadInterstitial(const std::string& unitId, const AdRequest& request, LoadedInterstitial done) override;
    void loadRewarded(const std::string& unitId, const AdRequest& request, LoadedRewarded done) override;
    std::shared_ptr<PrimaryBannerView> createBanner(const std::string& unitId) override;
    void pump(double realSeconds) override { core_->queue.pump(realSeconds); }

    // What the game asked for, for tests and the ad log.
    int startCalls() const { return core_->startCalls; }
    const std::vector<std::string>& loads() const { return core_->loads; }
    const std::vector<AdRequest>& requests() const { return core_->requests; }
    const std::vector<std::string>& testDeviceIds() const { return testDevices_; }
    bool pauseWhileCovered() const { return core_->pauseWhileCovered; }

    struct Core {
        AdNetworkSettings settings;
        AdPresenter* presenter = nullptr;
        AdCallbackQueue queue;
        AdCover cover;
        std::shared_ptr<InterstitialCap> cap;
        std::mt19937 rng;
        int startCalls = 0;
        bool started = false;
        bool pauseWhileCovered = false;
        std::vector<std::string> loads;
        std::vector<AdRequest> requests;
        bool fills();
        bool isTestUnit(const std::string& unit) const;
    };

private:
    std::shared_ptr<Core> core_;
    std::vector<std::string> testDevices_;
};

}  // namespace qf
