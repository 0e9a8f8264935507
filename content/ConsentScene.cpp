/*
 * Builds a scene from code: a camera, the service objects, the consent SDK object, a loading
 * screen and a privacy question. The loading screen and the question share one canvas and are
 * handed to the policy component, which the two answer buttons reach through its static instance.
 * The question starts hidden and the loading screen starts active; nothing here switches between
 * them, as that is left to the policy component.
 */
#include "content/ConsentScene.h"

#include <string>

#include "content/AdRuntime.h"
#include "content/ConsentForm.h"
#include "content/PromoBanners.h"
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

const Color kAccent{1.0f, 0.72f, 0.2f, 1};

SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size);
    return o;
}

// Anchors to the parent's centre, so pos is an offset from there, positive y being up: the title
// sits at 250 and the loading bar at -200.
Text& label(SceneObject& parent, const std::string& name, const std::string& s, Vec2 pos, Vec2 size, int fontSize,
            TextAnchor align = TextAnchor::MiddleCenter) {
    SceneObject& o = rect(parent, name, {0.5f, 0.5f}, pos, size);
    return o.addComponent<Text>(s, fontSize, align);
}

// The caption is a stretched child, so it follows the button's rect. At a fixed width of 220, the
// dialog's two buttons, centred at -130 and 130, leave a gap of 40.
Button& button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 pos, Color c) {
    SceneObject& o = rect(parent, name, {0.5f, 0.5f}, pos, {220, 60});
    o.addComponent<UiImage>(c);
    SceneObject& l = createObject("Label", &o);
    l.addComponent<UiRect>().stretch();
    l.addComponent<Text>(caption, 26, TextAnchor::MiddleCenter).bold = true;
    return o.addComponent<Button>();
}

}  // namespace

// Kept apart from the scene builder, so the service objects can be made without its camera and
// canvas.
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
    // The result is not needed: if the consent settings fail to load, no object is made and the
    // rest of the scene is built as usual.
    buildConsentSdk();

    SceneObject& canvas = createObject("Consent Canvas");
    // Well below the 1100 of the consent form's own canvas, so that form shows over this one.
    canvas.addComponent<Canvas>().sortingOrder = 10;
    SceneObject& back = createObject("Background", &canvas);
    back.addComponent<UiRect>().stretch();
    back.addComponent<UiImage>(Color(0.06f, 0.07f, 0.11f, 1));
    Text& title = label(canvas, "Title", "QUILLFARROW", {0, 250}, {900, 90}, 64);
    title.bold = true;
    title.color = kAccent;

    // The loading screen: a bar that fills with the menu's load progress.
    SceneObject& loading = createObject("Loading Panel", &canvas);
    loading.addComponent<UiRect>().stretch();
    label(loading, "Caption", "Loading...", {0, -150}, {600, 40}, 24);
    SceneObject& barBack = rect(loading, "Bar", {0.5f, 0.5f}, {0, -200}, {640, 22});
    barBack.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
    SceneObject& fill = createObject("Fill", &barBack);
    fill.addComponent<UiRect>().stretch();
    UiImage& bar = fill.addComponent<UiImage>(kAccent);
    // Starts at 0, an empty bar; the dim strip behind it is a separate image and keeps its full
    // width.
    bar.setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 0);

    // The one-time question.
    SceneObject& popup = createObject("GDPR Popup", &canvas);
    popup.addComponent<UiRect>().stretch();
    popup.addComponent<Panel>(Color(0, 0, 0, 0.55f));
    SceneObject& box = rect(popup, "Dialog", {0.5f, 0.5f}, {0, -20}, {820, 430});
    box.addComponent<Panel>(Color(0.13f, 0.15f, 0.22f, 0.98f));
    label(box, "Heading", "<b>Ads and your privacy</b>", {0, 160}, {760, 50}, 32);
    Text& body = label(box, "Body",
                       "Quillfarrow shows ads between rides and offers videos that pay coins. "
                       "On this computer every ad is a simulated house ad for the game's own bikes and "
                       "modes: nothing is downloaded, nothing is tracked, and no data leaves this machine.\n\n"
                       "May the ads be personalised? The game plays the same either way, and "
                       "you are asked only once.",
                       {0, 30}, {740, 200}, 21, TextAnchor::MiddleLeft);
    body.color = Color(0.9f, 0.91f, 0.95f, 1);
    Button& accept = button(box, "Accept", "Accept", {-130, -140}, Color(0.2f, 0.55f, 0.3f, 1));
    Button& decline = button(box, "Decline", "Decline", {130, -140}, Color(0.35f, 0.37f, 0.45f, 1));
    // Switched off only once its whole content is built. The policy component gets a reference to
    // it below and can show it later.
    popup.setActive(false);

    SceneObject& controllerObject = createObject("PolicyGDRP");
    PolicyGDRP& policy = controllerObject.addComponent<PolicyGDRP>();
    // These are set after addComponent returns, so the component's constructor cannot use them.
    policy.GDPR_Popup = popup;
    policy.loadingPanel = loading;
    policy.loadingIcon = bar;
    // The answer goes to the live controller (the first one, which stays).
    accept.onClick.add([] {
        // Looked up at each press instead of captured, so the button does not depend on the
        // controller made above staying alive. Without a live one the press does nothing.
        if (PolicyGDRP* p = PolicyGDRP::Instance.get()) p->OnUserClickAccept();
    });
    decline.onClick.add([] {
        if (PolicyGDRP* p = PolicyGDRP::Instance.get()) p->OnUserClickCancel();
    });
}

}  // namespace qf::content
