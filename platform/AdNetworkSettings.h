#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qf {

// One simulated network's behaviour: how long it takes to start and to load, how
// often a load delivers an ad, and whether its start fails.
struct SimulatedNetworkBehaviour {
    double startSeconds = 0.5;
    double loadSeconds = 1.0;
    double fillRate = 1.0;  // 0 to 1
    bool startFails = false;
};

// The ad account settings and the simulated networks' behaviour (assets/ads.json).
struct AdNetworkSettings {
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // How every ad ends when a script forces it (--ad-outcome).
    enum class ForcedOutcome { Complete, Skip, NoFill };

    bool testAds = false;
    std::vector<std::string> testDeviceIds;
    std::string targetingKeyword;

    std::string primaryInterstitialId, primaryRewardedId, primaryBannerId;
    std::string primaryTestInterstitialId, primaryTestRewardedId, primaryTestBannerId;
    SimulatedNetworkBehaviour primary;

    std::string secondaryGameId, secondaryTestGameId;
    std::string secondaryInterstitialPlacement, secondaryRewardedPlacement;
    SimulatedNetworkBehaviour secondary;

    // The house ads: a video's countdown before it may be closed, an interstitial's.
    double videoSeconds = 15;
    double interstitialSeconds = 5;

    // The publisher's frequency cap both networks apply to interstitials: none in the
    // first seconds after launch, then at most one per interval (0 and 0: no cap).
    double interstitialFirstAfterSeconds = 0;
    double interstitialEverySeconds = 0;

    std::optional<ForcedOutcome> forcedOutcome;
    unsigned seed = 1;  // the fill draws

    // Throws Error naming the first bad value.
    static AdNetworkSettings parse(const std::string& jsonText);
    static AdNetworkSettings load(const std::string& path);
    // "complete", "skip" or "nofill"; none for anything else.
    static std::optional<ForcedOutcome> outcomeNamed(const std::string& name);
};

}  // namespace qf
