#pragma once
#include <functional>
#include <string>

namespace qf {

enum class AdFormat { Banner, Interstitial, Rewarded };
// How a shown full-screen ad ended: watched to the end and closed, skipped or
// closed early, or not shown at all.
enum class AdOutcome { Completed, Skipped, Failed };

// What an ad looks like on this device: the simulated networks hand every ad they
// show to the presenter (the game's own house ads on the desktop).
class AdPresenter {
public:
    struct Request {
        AdFormat format = AdFormat::Interstitial;
        std::string network;  // "primary" or "secondary"
        std::string unit;     // ad unit id or placement
        bool testAd = false;  // shown with a test label
    };

    virtual ~AdPresenter() = default;
    // Shows a full-screen ad; `done` runs once, on the main thread, when it ends.
    virtual void present(const Request& request, std::function<void(AdOutcome)> done) = 0;
    // The banner strip at the top of the screen.
    virtual void setBannerVisible(bool visible, const Request& request) = 0;
};

}  // namespace qf
