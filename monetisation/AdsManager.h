#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The one component through which the game shows advertising: the banner,
// interstitials and rewarded videos. It lives for the whole run; a completed
// rewarded video pays what `rewardIndex` names (GiveReward).
class AdsManager : public qf::Component {
public:
    static inline qf::Ref<AdsManager> instance;
    static constexpr const char* kNoVideoText = "No Video Ad Available.";

    // Reward id of the rewarded video last requested (1 to 8); never reset.
    int rewardIndex = 0;
    // Sent with the banner request as "npa"; the house ads personalise nothing.
    int npaValue = -1;
    bool isSecondaryAdReady = false;

    void onWake() override;

    // Whether a rewarded request would show a video now.
    bool isRewardedVideoAvailable() const;
    void ShowRewardedVideo();
    void ShowInterstitial();
    void ShowBanner();
    void ShowBannerAd() { ShowBanner(); }
    void HideBanner();
    // Applies the action of the current rewardIndex.
    void GiveReward();

    bool bannerShown() const { return bannerShown_; }

private:
    static bool online();
    void tellNoVideo();
    void applyReward(int id);

    bool bannerShown_ = false;
};
