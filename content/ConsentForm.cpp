/*
 * Shows a modal consent form on demand and wires it to the simulated consent SDK. The SDK is given
 * the panel as its presenter; present() builds the form and keeps the callback, and a button press
 * runs close(), which removes the form and then reports back. The root reference doubles as the
 * "form is open" flag, so one panel shows one form at a time.
 */
#include "content/ConsentForm.h"

#include <cstdio>
#include <string>

#include "content/BikeCatalog.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "platform/AppServices.h"
#include "services/GDPRScript.h"

namespace qf::content {
namespace {

SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(Vec2(0.5f, 0.5f), pos, size);
    return o;
}

Button& answerButton(SceneObject& parent, const std::string& caption, Vec2 pos, Color c) {
    SceneObject& o = rect(parent, caption, pos, {250, 58});
    o.addComponent<UiImage>(c);
    SceneObject& l = createObject("Label", &o);
    l.addComponent<UiRect>().stretch();
    l.addComponent<Text>(caption, 24, TextAnchor::MiddleCenter).bold = true;
    return o.addComponent<Button>();
}

}  // namespace

// The form is kept across scene loads and its buttons capture this panel, so it must not outlive
// the panel. A form still open here goes without its callback being run.
ConsentFormPanel::~ConsentFormPanel() {
    if (SceneObject* r = root_.get()) destroy(*r);
}

void ConsentFormPanel::present(std::function<void(bool)> done) {
    // A second request while a form is open, or one without an engine, is answered with false
    // before present() returns; the first caller's callback stays in place. Here done must be
    // callable, as it is not tested.
    if (root_ || !Engine::exists()) {
        done(false);
        return;
    }
    done_ = std::move(done);
    SceneObject& root = createObject("Consent Form");
    root.addComponent<Canvas>().sortingOrder = 1100;
    Engine::current().keepAcrossLoads(root);
    SceneObject& shade = createObject("Shade", &root);
    shade.addComponent<UiRect>().stretch();
    shade.addComponent<Panel>(Color(0, 0, 0, 0.6f));
    SceneObject& box = rect(root, "Form", {0, 0}, {760, 360});
    box.addComponent<Panel>(Color(0.95f, 0.95f, 0.97f, 1));
    Text& heading = rect(box, "Heading", {0, 130}, {700, 44}).addComponent<Text>("Your privacy choices", 30,
                                                                                  TextAnchor::MiddleCenter);
    heading.bold = true;
    heading.color = Color(0.1f, 0.12f, 0.18f, 1);
    Text& body = rect(box, "Body", {0, 30}, {680, 140})
                     .addComponent<Text>("The simulated ad network of this game asks whether it may use your "
                                         "choices to tailor its house ads. It runs on this computer only: no data "
                                         "leaves the machine, whatever you answer.",
                                         20, TextAnchor::MiddleLeft);
    body.color = Color(0.2f, 0.22f, 0.28f, 1);
    answerButton(box, "Consent", {-140, -120}, Color(0.2f, 0.45f, 0.85f, 1)).onClick.add([this] { close(true); });
    answerButton(box, "Do not consent", {140, -120}, Color(0.45f, 0.47f, 0.55f, 1)).onClick.add([this] {
        close(true);
    });
    root_ = root;
}

// The flag tells that the form was answered, not which button was pressed: both pass true.
void ConsentFormPanel::close(bool answered) {
    if (SceneObject* r = root_.get()) destroy(*r);
    root_ = {};
    // The callback is moved out and the state cleared before the call, so it may open a new form
    // through present() at once.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(answered);
}

SceneObject* buildConsentSdk() {
    ConsentSdkSettings settings;
    try {
        settings = ConsentSdkSettings::load(BikeCatalog::assetPath("consent.json"));
    } catch (const ConsentSdkSettings::Error& e) {
        // Nothing has been created yet at this point, so there is nothing to undo; callers must
        // expect null.
        std::fprintf(stderr, "consent settings: %s; the consent form is skipped\n", e.what());
        return nullptr;
    }
    SceneObject& o = createObject("GDPRScript");
    GDPRScript& script = o.addComponent<GDPRScript>();
    auto panel = std::make_unique<ConsentFormPanel>();
    // Without a data folder an obtained consent is kept for this run only.
    std::filesystem::path status, data = AppServices::current().dataDirectory();
    if (!data.empty()) status = data / "consent-sdk.json";
    // The SDK gets a plain pointer, so this must come before the move below, which would leave
    // panel null. Moving the unique_ptr does not move the panel itself, and the pointer stays good
    // while the script owns it.
    script.sdk = std::make_unique<SimulatedConsentSdk>(settings, status, panel.get());
    script.presenter = std::move(panel);
    script.request = GDPRScript::requestFor(settings);
    return &o;
}

}  // namespace qf::content
