/*
 * Polls the manager each frame until it can supply this banner's picture, then shows it. When the
 * manager reports a newer completed set, the banner fetches again, keeping the old picture
 * meanwhile.
 */
#include "monetisation/Marlek_Handler.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "monetisation/Marlek_Manager.h"
#include "platform/AppServices.h"

namespace {

bool ready(const Marlek_Manager& m, bool back) { return back ? m.Backscreen_MarlekReady() : m.Main_MarlekReady(); }

}  // namespace

void Marlek_Handler::onWake() {
    image_ = object().component<qf::UiImage>();
    if (image_) image_->color = qf::Color(1, 1, 1, 0);
}

void Marlek_Handler::onFrame() {
    Marlek_Manager* m = Marlek_Manager::Instance.get();
    if (!m) return;
    if (!set_ && ready(*m, backscreen_ad)) {
        if (qf::ImagePtr picture = m->GetAdTexture(bannerID, backscreen_ad)) {
            if (image_) {
                image_->sprite = qf::Sprite{picture};
                image_->color = qf::Color(1, 1, 1, 1);
            }
            set_ = true;
        }
    }
    float updated = backscreen_ad ? m->BackscreenLastUpdated() : m->MainLastUpdated();
    // With LastUpdated 3.0 and a set completed at 12.0, this stores the current time and clears
    // set_, so the next frame fetches the new picture. The stored time then exceeds 12.0 and the
    // test stays false.
    if (LastUpdated <= updated) {
        LastUpdated = float(qf::Engine::current().time().time);
        set_ = false;
    }
}

void Marlek_Handler::FncBtnPress() {
    Marlek_Manager* m = Marlek_Manager::Instance.get();
    if (!m || !ready(*m, backscreen_ad)) return;
    std::string url = m->GetAdURL(bannerID, backscreen_ad);
    if (!url.empty()) qf::AppServices::current().openUrl(url);
}
