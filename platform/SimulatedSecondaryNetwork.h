#pragma once
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/AdCallbackQueue.h"
#include "platform/AdCover.h"
#include "platform/AdNetworkSettings.h"
#include "platform/AdPresenter.h"
#include "platform/InterstitialCap.h"
#include "platform/SecondaryAdNetwork.h"

namespace qf {

// The secondary network as a simulated SDK: a placement must be loaded before it
// shows, a shown placement must be loaded again, and loads and shows before
// initialize fail. The settings give times and fill; a forced outcome ends every
// show at once. It reaches no network.
class SimulatedSecondaryNetwork : public SecondaryAdNetwork {
public:
    // The presenter is not owned and must outlive the network (null: shows fail).
    // The cap is shared with the other network; none: one of its own from the settings.
    SimulatedSecondaryNetwork(const AdNetworkSettings& settings, AdPresenter* presenter,
                              std::shared_ptr<InterstitialCap> cap = nullptr);
    ~SimulatedSecondaryNetwork() override;

    void initialize(const std::string& gameId, bool testMode, std::weak_ptr<SecondaryAdListener> listener) override;
    bool initialized() const override { return initialized_; }
    void load(const std::string& placement, std::weak_ptr<SecondaryAdListener> listener) override;
    void show(const std::string& placement, std::weak_ptr<SecondaryAdListener> listener) override;
    void pump(double realSeconds) override { queue_.pump(realSeconds); }
    // Whether the simulated game shows paused while covered (on by default, as the SDK does).
    void setPauseWhileCovered(bool on) { pauseWhileCovered_ = on; }

    // What the game asked for, for tests.
    int initializeCalls() const { return initializeCalls_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    const std::vector<std::string>& loads() const { return loads_; }
    const std::vector<std::string>& shows() const { return shows_; }
    bool loaded(const std::string& placement) const { return loaded_.count(placement) > 0; }

private:
    bool fills();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    AdNetworkSettings settings_;
    AdPresenter* presenter_;
    AdCallbackQueue queue_;
    AdCover cover_;
    std::shared_ptr<InterstitialCap> cap_;
    std::mt19937 rng_;
    bool initializeRequested_ = false;
    bool initialized_ = false;
    bool pauseWhileCovered_ = true;
    int initializeCalls_ = 0;
    std::string gameId_;
    bool testMode_ = false;
    std::set<std::string> loaded_;
    std::vector<std::string> loads_, shows_;
};

}  // namespace qf
