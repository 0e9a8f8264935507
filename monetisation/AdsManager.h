#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "platform/PrimaryAdNetwork.h"
#include "platform/SecondaryAdNetwork.h"

// The one component through which the game shows advertising: the banner,
// interstitials (primary network first, behind a 2 s "loading ad" overlay) and
// rewarded videos (secondary network when its placement is loaded, else primary).
// It lives for the whole run; a completed rewarded video pays what `rewardIndex`
// names (GiveReward). Offline, every operation returns without effect.
class AdsManager : public qf::Component {
public:
    static inline qf::Ref<AdsManager> instance;
    static constexpr const char* kNoVideoText = "No Video Ad Available.";

    // Reward id of the rewarded video last requested (1 to 8); never reset.
    int rewardIndex = 0;
    // Sent with the banner request as "npa"; the house ads personalise nothing, so
    // the stored consent answer is not read.
    int npaValue = -1;
    // Set once the secondary network has reported any placement loaded.
    bool isSecondaryAdReady = false;

    // Settings (from the ad settings file unless set before the first frame).
    std::string SecondaryGameId;
    std::string _androidIntAdUnitId, _androidRewAdUnitId;  // secondary placements
    std::string PrimaryInterstitialId, PrimaryRewardedId, PrimaryBannerId;
    bool testAds = false;
    // The full-screen "loading ad" overlay shown before a primary interstitial.
    qf::Ref<qf::SceneObject> loadingScreen;

    // Primary network start: none = not started, false = requested, true = done.
    static inline std::optional<bool> _isInitialized;
    static inline std::vector<std::string> TestDeviceIds;

    std::shared_ptr<qf::PrimaryRewardedAd> rewardedAd;
    std::shared_ptr<qf::PrimaryInterstitial> interstitial;
    std::shared_ptr<qf::PrimaryBannerView> bannerView;

    void onWake() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    // Whether a rewarded request would show a video now.
    bool isRewardedVideoAvailable() const;
    // From the request of an interstitial that will show until it has closed: the
    // screen is covered (the "loading ad" overlay, then the ad).
    bool interstitialShowing() const { return interstitialOpen_; }
    // Whether the player has answered the consent question (no ad is asked for before).
    static bool consentAnswered();
    void ShowRewardedVideo();
    void ShowInterstitial();
    void ShowBanner();
    void ShowBannerAd() { ShowBanner(); }
    void HideBanner();
    // Applies the action of the current rewardIndex.
    void GiveReward();
    void LoadAd();

    // For binding to scene controls.
    void ShowAd();
    void ShowSecondaryAd();
    void ShowPrimaryInterstitial();
    void ShowPrimaryRewardedAd();
    void StartPrimaryNetwork();

    // Whether the secondary network has this placement loaded and not yet shown.
    bool secondaryPlacementReady(const std::string& placement) const;

    // The secondary network's callbacks.
    void OnInitializationComplete();
    void OnInitializationFailed(const std::string& error);
    void OnSecondaryAdLoaded(const std::string& placement);
    void OnSecondaryFailedToLoad(const std::string& placement, const std::string& error);
    void OnSecondaryShowFailure(const std::string& placement, const std::string& error);
    void OnSecondaryShowStart(const std::string& placement);
    void OnSecondaryShowClick(const std::string& placement);
    void OnSecondaryShowComplete(const std::string& placement, qf::ShowCompletionState state);

private:
    class Listener;
    static bool online();
    bool mayRequest() const;
    void startNetworks();
    void InitializeSecondaryNetwork();
    void InitializePrimaryNetwork();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardedAd();
    void RegisterEventHandlers(qf::PrimaryRewardedAd& ad);
    bool ShowRewardedAd();
    qf::AdRequest adRequestBuild() const;
    void loadSecondary(const std::string& placement);
    void showSecondary(const std::string& placement);
    void ShowSecondaryInterstitial();
    qf::Routine ShowPrimaryInterstitialAfterDelay();
    qf::Routine ShowSecondaryInterstitialAfterDelay();
    qf::Routine HideLoadingPanel();
    void setLoadingScreen(bool on);
    void tellNoVideo();
    void applyReward(int id);

    std::shared_ptr<Listener> listener_;
    bool waitingForConsent_ = false;
    bool interstitialOpen_ = false;
    std::map<std::string, bool> secondaryReady_;
};
