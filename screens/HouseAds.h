#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Image.h"
#include "platform/AdPresenter.h"

namespace qf {
class Button;
class Camera;
class Text;
}  // namespace qf

namespace qf::content {

// The game's own house ads, which the simulated ad networks show: a full-screen
// showcase of one of the game's bikes or modes rendered live, with a countdown. A
// video can be skipped (nothing is paid) and closed once the countdown is over
// (watched); an interstitial is shorter and has only the close control. The banner
// is a thin strip at the top centre, clear of the riding controls.
class HouseAds : public AdPresenter {
public:
    HouseAds(double videoSeconds, double interstitialSeconds);
    ~HouseAds() override;

    void present(const Request& request, std::function<void(AdOutcome)> done) override;
    void setBannerVisible(bool visible, const Request& request) override;

    // The ad on screen, for scripts and tests.
    bool showing() const { return bool(done_); }
    std::string headline() const;
    double secondsLeft() const { return left_; }
    Button* skipButton() const;
    Button* closeButton() const;
    bool bannerShown() const;
    Ref<SceneObject> bannerStrip() const;
    Ref<SceneObject> adCanvas() const { return ad_; }

    // Called every frame by the overlay's own component, on real time.
    void tick(float realDt);

private:
    void build();
    void end(AdOutcome outcome);
    void buildShowcase(int bike);
    void dropShowcase();

    double videoSeconds_, interstitialSeconds_;
    Ref<SceneObject> root_, ad_, banner_, showcase_, turntable_;
    Ref<SceneObject> skip_, close_;
    Ref<Text> headline_, tagline_, countdown_, label_;
    Ref<Camera> camera_;
    std::shared_ptr<Image> frame_;
    uint64_t frameVersion_ = 1;
    std::function<void(AdOutcome)> done_;
    AdFormat format_ = AdFormat::Interstitial;
    double left_ = 0;
    int shown_ = 0;  // picks the next showcase
};

}  // namespace qf::content
