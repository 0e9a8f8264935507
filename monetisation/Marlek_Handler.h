#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiImage.h"

// One cross-promotion banner: shows the picture at bannerID (1-based) of its set,
// transparent until there is one; a tap opens the promoted app's store page.
class Marlek_Handler : public qf::Component {
public:
    int bannerID = 1;
    bool backscreen_ad = false;
    float LastUpdated = 0;

    bool pictureSet() const { return set_; }
    void onWake() override;
    void onFirstFrame() override { onFrame(); }
    void onFrame() override;
    // Bound to the banner's button.
    void FncBtnPress();

private:
    qf::Ref<qf::UiImage> image_;
    bool set_ = false;
};
