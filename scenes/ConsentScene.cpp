/*
 * Builds the opening consent screen in code: a camera, the long-lived services, the consent SDK,
 * then a canvas with a loading ring and a hidden question card. The widgets come first because the
 * PolicyGDRP controller, created last, is given references to them. From then on the controller
 * has the card, the loading panel and the ring to work with, and the two buttons report the
 * player's answer back to it.
 */
#include "scenes/ConsentScene.h"

#include <string>

#include "screens/AdRuntime.h"
#include "screens/ConsentForm.h"
#include "screens/PromoBanners.h"
#include "screens/UiStyle.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "services/CrashReportingInit.h"
#include "services/PolicyGDRP.h"

namespace qf::content {
namespace {

using style::Tone;

}  // namespace

// Needs no camera or canvas, so it can run before any of the screen's widgets exist.
void buildPersistentServices() {
    createObject("CrashReportingInit").addComponent<CrashReportingInit>();
    buildAdsManager();
    buildPromoManager();
}

void buildConsentScene(Scene&) {
    SceneObject& camObject = createObject("Main Camera");
    camObject.tag = "MainCamera";
    camObject.addComponent<Camera>().clearColor = Color(0.06f, 0.07f, 0.11f, 1);

    buildPersistentServices();
    buildConsentSdk();

    SceneObject& canvas = createObject("Consent Canvas");
    canvas.addComponent<Canvas>().sortingOrder = 10;
    SceneObject& back = createObject("Background", &canvas);
    back.addComponent<UiRect>().stretch();
    back.addComponent<UiImage>(Color(0.05f, 0.06f, 0.1f, 1));
    // The menu's own title, so the first screen already looks like the game.
    style::label(canvas, "Title", "QUILLFARROW", 64, {0.5f, 1}, {0, -92}, {900, 80}, TextAnchor::MiddleCenter,
                 style::kText, true);
    // Anchored to the top centre like the title and placed 54 units further down (-146 against
    // -92), so the two keep their spacing at any canvas height.
    style::label(canvas, "Subtitle", "motorbike city", 24, {0.5f, 1}, {0, -146}, {600, 34}, TextAnchor::MiddleCenter,
                 style::kAccent);

    // The loading screen: the menu's ring, filling with the menu's load progress.
    SceneObject& loading = style::fill(canvas, "Loading Panel");
    SceneObject& ring = style::node(loading, "Bar", {0.5f, 0.5f}, {0, -20}, {150, 150});
    ring.addComponent<UiImage>(iconSprite(Icon::Ring), style::kTrack);
    // The same ring sprite lies over the dim track as a child stretched to its size, so the accent
    // colour covers the track as it fills.
    SceneObject& fill = style::fill(ring, "Fill");
    UiImage& bar = fill.addComponent<UiImage>(iconSprite(Icon::Ring), style::kAccent);
    // The fill starts at 0 and grows around the full circle from the top.
    bar.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 0);
    style::label(loading, "Caption", "Loading...", 26, {0.5f, 0.5f}, {0, -140}, {400, 40});

    // The one-time question, on a card under the title.
    SceneObject& popup = style::sheet(canvas, "GDPR Popup", Color(0, 0, 0, 0.2f));
    SceneObject& box = style::box(popup, "Dialog", {0.5f, 0.5f}, {0, -70}, {820, 440}, style::kCard);
    // Relies on style::box having put a Face on the object; the result is used without a null
    // check.
    box.component<style::Face>()->radius = 16;
    style::label(box, "Heading", "Ads and your privacy", style::kHeadingSize, {0.5f, 1}, {0, -44}, {760, 44},
                 TextAnchor::MiddleCenter, style::kGold, true);
    style::label(box, "Body",
                 "Quillfarrow shows ads between rides and offers videos that pay coins. "
                 "On this computer every ad is a simulated house ad for the game's own bikes and "
                 "modes: nothing is downloaded, nothing is tracked, and no data leaves this machine.\n\n"
                 "May the ads be personalised? The game plays the same either way, and "
                 "you are asked only once.",
                 style::kBodySize, {0.5f, 0.5f}, {0, 20}, {740, 220}, TextAnchor::MiddleLeft, style::kTextDim);
    // Both buttons are 240 wide and their positions are 280 apart (-140 and 140), which leaves a
    // gap of 40 between them. Changing the width or the offsets means changing both calls.
    Button& accept = *style::button(box, "Accept", "Accept", {0.5f, 0}, {-140, 62}, {240, 64}, Tone::Go,
                                    Icon::Play, 26)
                          .component<Button>();
    Button& decline =
        *style::button(box, "Decline", "Decline", {0.5f, 0}, {140, 62}, {240, 64}, Tone::Neutral, Icon::None, 26)
             .component<Button>();
    // The card starts hidden, and the controller holds the reference needed to bring it up.
    popup.setActive(false);

    SceneObject& controllerObject = createObject("PolicyGDRP");
    PolicyGDRP& policy = controllerObject.addComponent<PolicyGDRP>();
    // These fields are set after addComponent returns, so PolicyGDRP cannot use them while it is
    // being constructed.
    policy.GDPR_Popup = popup;
    policy.loadingPanel = loading;
    // This is the accent ring, not the track behind it, so progress must be written to this image.
    policy.loadingIcon = bar;
    // The answer goes to the live controller (the first one, which stays).
    accept.onClick.add([] {
        // The controller is looked up at the moment of the click and nothing is captured, so the
        // handler holds no reference that could go stale. With no live controller the click does
        // nothing.
        if (PolicyGDRP* p = PolicyGDRP::Instance.get()) p->OnUserClickAccept();
    });
    // Declining is reported through OnUserClickCancel, with the same lookup at click time.
    decline.onClick.add([] {
        if (PolicyGDRP* p = PolicyGDRP::Instance.get()) p->OnUserClickCancel();
    });
}

}  // namespace qf::content
