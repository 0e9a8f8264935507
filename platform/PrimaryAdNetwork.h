#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventList.h"

namespace qf {

// The request every load of the primary network carries.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;  // network extras, such as "npa"
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// A delivered full-screen ad of the primary network. Once shown it reports that
// it can no longer be shown.
class PrimaryFullScreenAd {
public:
    virtual ~PrimaryFullScreenAd() = default;
    virtual bool canShowAd() const = 0;

    EventList<double, std::string> onPaid;  // value, currency
    EventList<> onImpression;
    EventList<> onClick;
    EventList<> onOpened;
    EventList<> onClosed;
    EventList<std::string> onFailedToOpen;
};

class PrimaryInterstitial : public PrimaryFullScreenAd {
public:
    virtual void show() = 0;
};

class PrimaryRewardedAd : public PrimaryFullScreenAd {
public:
    // `earned` runs when the user has watched enough to earn the reward, before closed.
    virtual void show(std::function<void(const AdReward&)> earned) = 0;
};

class PrimaryBannerView {
public:
    virtual ~PrimaryBannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
};

// The primary network: one ad unit id per format. Every callback arrives on the
// main thread from pump().
class PrimaryAdNetwork {
public:
    struct StartStatus {
        std::string adapter;
        bool ready = true;
    };
    using LoadedInterstitial = std::function<void(std::shared_ptr<PrimaryInterstitial>, const std::string& error)>;
    using LoadedRewarded = std::function<void(std::shared_ptr<PrimaryRewardedAd>, const std::string& error)>;

    virtual ~PrimaryAdNetwork() = default;
    // The completion gets a status, or none when the start failed.
    virtual void start(std::function<void(std::optional<StartStatus>)> done) = 0;
    virtual bool started() const = 0;
    virtual void setTestDeviceIds(const std::vector<std::string>& ids) = 0;
    virtual void setPauseWhileCovered(bool on) = 0;
    virtual void setEventsOnMainThread(bool on) = 0;

    virtual void loadInterstitial(const std::string& unitId, const AdRequest& request, LoadedInterstitial done) = 0;
    virtual void loadRewarded(const std::string& unitId, const AdRequest& request, LoadedRewarded done) = 0;
    // The network's standard banner size at the top of the screen.
    virtual std::shared_ptr<PrimaryBannerView> createBanner(const std::string& unitId) = 0;

    // Delivers the callbacks that are due at this real time.
    virtual void pump(double realSeconds) = 0;
};

}  // namespace qf
