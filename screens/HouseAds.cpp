/*
 * Draws full-screen house ads and a banner strip, and reports to the caller how each ad ended. The
 * overlay is built on first use and kept across scene loads; each ad adds a temporary stage
 * holding a turntable, a lamp and a disabled camera. present() stores the callback, fills in the
 * texts and starts the countdown, then a ticker component drives tick(), which counts down, swaps
 * the buttons, turns the bike and copies a camera picture into the image on screen. The Skip and
 * Close buttons lead to end(), which tears the stage down and calls back. A non-empty done_ marks
 * an ad as running.
 */
#include "screens/HouseAds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace qf::content {
namespace {

// Far below every scene, where nothing else is drawn.
const Vec3 kStage{0, -2000, 0};
const Color kInk{0.06f, 0.07f, 0.11f, 1};
const Color kAccent{1.0f, 0.72f, 0.2f, 1};
// Narrow enough to stay clear of the buttons in the top corners.
const Vec2 kBannerSize{420, 34};

struct ModeShowcase {
    const char* name;
    const char* tagline;
};
const ModeShowcase kModes[] = {
    {"CAREER", "14 missions across the city, one after the other"},
    {"PARKING", "25 levels: stop on the mark before the clock runs out"},
    {"STUNT TRACKS", "10 floating courses high above the water"},
    {"FREE RIDE", "The whole city, its speed traps and surprise missions"},
};

// Calls the owner every frame, also while the game stands paused under the ad.
class HouseAdTicker : public Component {
public:
    // Set by build() and cleared by the HouseAds destructor, so a frame that reaches the component
    // after that does nothing.
    HouseAds* owner = nullptr;
    void onFrame() override {
        if (owner) owner->tick(Engine::current().time().unscaledDeltaTime);
    }
};

SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size, pivot);
    return o;
}

// The anchor doubles as the pivot, so a text pinned to a corner grows inward from it: anchor {1,
// 1} with position {-24, -18} puts its top right corner 24 in and 18 down.
Text& text(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize,
           TextAnchor align, Color color = Color::white()) {
    SceneObject& o = rect(parent, name, anchor, pos, size, anchor);
    Text& t = o.addComponent<Text>("", fontSize, align);
    t.color = color;
    return t;
}

SceneObject& button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
                    Color color) {
    SceneObject& o = rect(parent, name, anchor, pos, {170, 52}, anchor);
    o.addComponent<UiImage>(color);
    SceneObject& l = createObject("Label", &o);
    l.addComponent<UiRect>().stretch();
    l.addComponent<Text>(caption, 22, TextAnchor::MiddleCenter).bold = true;
    o.addComponent<Button>();
    return o;
}

std::string upper(std::string s) {
    // The cast matters because toupper is undefined for negative char values. Letters are changed
    // byte by byte.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The n-th bike for sale (the first bike comes with the game).
size_t showcaseBike(const BikeCatalog& catalog, int n) {
    // Also keeps the modulo below from dividing by zero. An empty catalog yields 0 too, which is
    // no valid index, so callers check size() first. With five bikes, n = 0 to 3 gives 1 to 4, and
    // n = 4 starts again at 1.
    if (catalog.size() < 2) return 0;
    return 1 + size_t(n) % (catalog.size() - 1);
}

}  // namespace

HouseAds::HouseAds(double videoSeconds, double interstitialSeconds)
    : videoSeconds_(videoSeconds), interstitialSeconds_(interstitialSeconds) {}

HouseAds::~HouseAds() {
    // The engine may be gone before this object at shutdown, and then there is nothing left to
    // destroy.
    if (!Engine::exists()) return;
    if (SceneObject* r = root_.get()) {
        // The ticker holds a raw pointer to this object, so it is cut before the object goes away.
        if (auto* t = r->component<HouseAdTicker>()) t->owner = nullptr;
        destroy(*r);
    }
    // The stage is a root object of its own, so destroying the overlay does not take it along.
    dropShowcase();
}

// Runs its body once and returns early while the overlay lives, so present() and
// setBannerVisible() can both call it first.
void HouseAds::build() {
    if (root_) return;
    SceneObject& root = createObject("House ads");
    root.addComponent<HouseAdTicker>().owner = this;
    Engine::current().keepAcrossLoads(root);
    root_ = root;

    // The banner: a thin strip at the top centre, above everything but a full-screen ad.
    SceneObject& banner = createObject("House ad banner", &root);
    banner.addComponent<Canvas>().sortingOrder = 900;
    SceneObject& strip = rect(banner, "Strip", {0.5f, 1}, {0, 0}, {kBannerSize.x, kBannerSize.y}, {0.5f, 1});
    strip.addComponent<UiImage>(Color(0.08f, 0.1f, 0.16f, 0.92f));
    Text& stripText = text(strip, "Text", {0, 0.5f}, {10, 0}, {kBannerSize.x - 20, kBannerSize.y}, 15,
                           TextAnchor::MiddleLeft);
    stripText.text = "<color=#ffb833><b>AD</b></color>  10 stunt tracks high above the water. Ride one now!";
    banner.setActive(false);
    banner_ = banner;

    // The full-screen ad.
    SceneObject& ad = createObject("House ad", &root);
    ad.addComponent<Canvas>().sortingOrder = 1000;
    SceneObject& back = createObject("Backdrop", &ad);
    back.addComponent<UiRect>().stretch();
    back.addComponent<UiImage>(kInk);  // takes every pointer: nothing below reacts
    // A small plain picture to show until the first capture. The RawImage shares this object, so
    // tick() replaces its contents and leaves the pointer as it is.
    frame_ = std::make_shared<Image>(4, 4, kInk);
    SceneObject& view = createObject("Showcase", &ad);
    view.addComponent<UiRect>().stretch();
    view.addComponent<RawImage>(frame_).raycastTarget = false;

    label_ = text(ad, "Label", {0, 1}, {24, -18}, {600, 30}, 16, TextAnchor::UpperLeft, Color(0.8f, 0.82f, 0.9f, 1));
    headline_ = text(ad, "Headline", {0.5f, 1}, {0, -70}, {1100, 70}, 54, TextAnchor::MiddleCenter, kAccent);
    headline_->bold = true;
    tagline_ = text(ad, "Tagline", {0.5f, 0}, {0, 120}, {1100, 40}, 26, TextAnchor::MiddleCenter);
    Text& footer = text(ad, "Footer", {0.5f, 0}, {0, 24}, {1100, 30}, 15, TextAnchor::MiddleCenter,
                        Color(0.7f, 0.72f, 0.78f, 1));
    footer.text = "A simulated house ad of this game. Nothing was downloaded and no data leaves this computer.";
    countdown_ = text(ad, "Countdown", {1, 1}, {-24, -18}, {300, 30}, 20, TextAnchor::UpperRight);

    SceneObject& skip = button(ad, "Skip", "Skip", {1, 0}, {-24, 64}, Color(0.35f, 0.37f, 0.45f, 1));
    // The handlers capture this, which holds because the destructor destroys the overlay that owns
    // the buttons.
    skip.component<Button>()->onClick.add([this] { end(AdOutcome::Skipped); });
    skip_ = skip;
    // Sits below the countdown, which covers 18 to 48 from the top edge, while the button begins
    // at 56.
    SceneObject& close = button(ad, "Close", "Close  X", {1, 1}, {-24, -56}, Color(0.2f, 0.55f, 0.3f, 1));
    close.component<Button>()->onClick.add([this] { end(AdOutcome::Completed); });
    close_ = close;
    ad.setActive(false);
    ad_ = ad;
}

void HouseAds::buildShowcase(int bike) {
    dropShowcase();
    const BikeCatalog* catalog = nullptr;
    // Without a catalog the ad still runs: the stage is built with an empty plinth.
    try {
        catalog = &BikeCatalog::standard();
    } catch (const std::exception&) {
    }
    SceneObject& stage = createObject("House ad stage");
    stage.transform().setPosition(kStage);
    Engine::current().keepAcrossLoads(stage);
    showcase_ = stage;

    SceneObject& table = createObject("Turntable", &stage);
    turntable_ = table;
    SceneObject& plinth = createObject("Plinth", &table);
    plinth.transform().setLocalPosition({0, -0.05f, 0});
    plinth.transform().setLocalScale({2.6f, 0.05f, 2.6f});
    plinth.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Cylinder), Material::colored(Color(0.2f, 0.22f, 0.28f, 1)));
    // The bike for sale as the garage shows it: its bodywork and livery, its rider seated.
    if (catalog && catalog->size() > 0) {
        const BikeEntry& entry = catalog->bike(showcaseBike(*catalog, bike));
        const std::vector<SurfaceEntry> surfaces = catalog->surfaces();
        // Made a child of the turntable, so turning that one object in tick() turns plinth, bike
        // and rider together.
        Engine::current().instantiate([&]() -> SceneObject& { return BikeBuilder::buildDisplay(entry, surfaces); }, &table);
    }

    SceneObject& lamp = createObject("Key light", &stage);
    lamp.transform().setLocalPosition({1.8f, 2.6f, 2.2f});
    Light& l = lamp.addComponent<Light>();
    l.type = LightType::Point;
    l.intensity = 2.2f;
    l.range = 12;
    SceneObject& cam = createObject("House ad camera", &stage);
    // Far enough back that bike and rider fit between the headline and the tagline.
    const Vec3 eye{0, 1.9f, 5.6f}, aim{0, 0.9f, 0};
    cam.transform().setLocalPosition(eye);
    cam.transform().setLocalRotation(math::lookRotation(aim - eye));
    Camera& c = cam.addComponent<Camera>();
    c.fieldOfView = 40;
    c.nearClip = 0.1f;
    c.farClip = 30;
    c.clearColor = Color(0.09f, 0.11f, 0.18f, 1);
    c.setEnabled(false);  // drawn only into the ad's picture
    camera_ = c;
}

// Can be called repeatedly, also with no stage built. The references are cleared even when the
// engine is gone.
void HouseAds::dropShowcase() {
    if (SceneObject* s = showcase_.get(); s && Engine::exists()) destroy(*s);
    showcase_.reset();
    turntable_.reset();
    camera_.reset();
}

void HouseAds::present(const Request& request, std::function<void(AdOutcome)> done) {
    if (done_) {  // one ad at a time
        // The second request fails at once and the running ad keeps its own callback and
        // countdown.
        if (done) done(AdOutcome::Failed);
        return;
    }
    build();
    done_ = std::move(done);
    format_ = request.format;
    bool video = format_ == AdFormat::Rewarded;
    left_ = video ? videoSeconds_ : interstitialSeconds_;
    // One number picks both the bike on the stage and the one named in the headline, so the two
    // agree. Both ad formats advance it.
    int pick = shown_++;
    buildShowcase(pick);
    if (video) {
        std::string name = "A new bike", price;
        try {
            const BikeCatalog& cat = BikeCatalog::standard();
            if (cat.size() > 0) {
                const BikeEntry& e = cat.bike(showcaseBike(cat, pick));
                name = upper(e.name);
                // A bike with a video count of 3 reads "3 videos or", then its price in coins;
                // with a count of 0 only the coins are named.
                price = e.garage.videosCount > 0
                            ? std::to_string(e.garage.videosCount) + " videos or " + format::money(e.garage.price) + " Coins"
                            : format::money(e.garage.price) + " Coins";
            }
        } catch (const std::exception&) {
        }
        // If the catalog is empty or throws before a bike is read, the general name and the line
        // without a price stand in.
        headline_->text = name;
        tagline_->text = price.empty() ? "Waiting in the garage" : "In the garage for " + price;
    } else {
        // An interstitial advertises a mode, in turn by pick modulo the table size, while the
        // stage behind it still shows a bike.
        const ModeShowcase& m = kModes[size_t(pick) % std::size(kModes)];
        headline_->text = m.name;
        tagline_->text = m.tagline;
    }
    label_->text = std::string("HOUSE AD") + (request.testAd ? "  <color=#ffb833>TEST</color>" : "") + "  " +
                   (request.network == "secondary" ? "network B" : "network A");
    ad_->setActive(true);
    // A step of zero time sets the countdown, the buttons and the first picture now, so nothing
    // from the previous ad shows until the next frame.
    tick(0);
}

void HouseAds::tick(float realDt) {
    if (!done_) return;
    left_ = std::max(0.0, left_ - double(realDt));
    bool video = format_ == AdFormat::Rewarded;
    // Rounded up, so 4.2 seconds left reads 5 and the display never shows 0 while time remains.
    int secs = int(std::ceil(left_));
    if (left_ > 0) countdown_->text = (video ? "Reward in " : "Close in ") + std::to_string(secs);
    else countdown_->text = video ? "Reward earned" : "";
    // Skip and Close are never shown together: a video offers Skip until time runs out and Close
    // after it, an interstitial offers nothing until Close.
    skip_->setActive(video && left_ > 0);
    close_->setActive(left_ <= 0);

    if (SceneObject* t = turntable_.get()) {
        Vec3 e = math::eulerAngles(t->transform().localRotation());
        // At 40 degrees a second a full turn takes nine seconds, whatever the frame rate.
        t->transform().setLocalRotation(math::euler(0, e.y + 40 * realDt, 0));
    }
    Renderer* r = Engine::current().module<Renderer>();
    if (Camera* c = camera_.get(); c && r && !r->headless()) {
        Image shot = r->capture(*c, 960, 540);
        // An empty capture is dropped and the previous picture stays.
        if (shot.width > 0) {
            *frame_ = std::move(shot);
            // The move overwrites the image's version along with its pixels, so the running count
            // is kept in frameVersion_ and goes on rising: the first picture gets 2.
            frame_->version = ++frameVersion_;
        }
    }
}

void HouseAds::end(AdOutcome outcome) {
    if (!done_) return;
    // The callback is moved out and done_ cleared before it runs, as the last step, so it may call
    // present() for another ad without being refused as busy. Clearing is explicit because a
    // moved-from std::function has an unspecified value.
    auto done = std::move(done_);
    done_ = nullptr;
    ad_->setActive(false);
    dropShowcase();
    done(outcome);
}

void HouseAds::setBannerVisible(bool visible, const Request&) {
    // Needed even for hiding, since the banner may not exist yet.
    build();
    banner_->setActive(visible);
}

// Empty before the first build; afterwards it keeps the last ad's headline, also once that ad is
// closed.
std::string HouseAds::headline() const { return headline_ ? headline_->text : std::string(); }
Button* HouseAds::skipButton() const { return skip_ ? skip_->component<Button>() : nullptr; }
Button* HouseAds::closeButton() const { return close_ ? close_->component<Button>() : nullptr; }
bool HouseAds::bannerShown() const { return banner_ && banner_->activeSelf(); }
Ref<SceneObject> HouseAds::bannerStrip() const {
    // Looked up by path, so the names given in build() must stay in step with this string.
    return banner_ ? Ref<SceneObject>(Engine::current().find("House ads/House ad banner/Strip")) : Ref<SceneObject>();
}

}  // namespace qf::content
