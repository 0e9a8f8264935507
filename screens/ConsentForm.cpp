/*
 * Shows the consent question as an in-game form and wires it to the simulated consent SDK. The SDK
 * asks the panel to present itself and hands it a callback; a button closes the form, which then
 * calls back once. The builder loads the settings, creates the script object and gives it both the
 * SDK and the panel.
 */
#include "screens/ConsentForm.h"

#include <cstdio>
#include <string>

#include "data/BikeCatalog.h"
#include "screens/UiStyle.h"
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

// The ad network's own form: light, as such forms are, but with the game's
// rounded boxes and type so it does not look broken beside the game's screens.
Button& answerButton(SceneObject& parent, const std::string& caption, Vec2 pos, Color face) {
    // The button is anchored at the bottom middle of its parent, so pos.y counts upwards. The
    // neutral tone is just a start; the face colour is replaced afterwards.
    SceneObject& o = style::button(parent, caption, caption, {0.5f, 0}, pos, {260, 60}, style::Tone::Neutral,
                                   Icon::None, 24);
    o.component<style::Face>()->color = face;
    return *o.component<Button>();
}

}  // namespace

ConsentFormPanel::~ConsentFormPanel() {
    // The button handlers hold this, so a form left open must go with its presenter.
    if (SceneObject* r = root_.get()) destroy(*r);
}

void ConsentFormPanel::present(std::function<void(bool)> done) {
    // With a form already open, or no engine to draw one, the new request is answered at once with
    // false. The open form keeps its own callback.
    if (root_ || !Engine::exists()) {
        done(false);
        return;
    }
    done_ = std::move(done);
    SceneObject& root = createObject("Consent Form");
    root.addComponent<Canvas>().sortingOrder = 1100;
    Engine::current().keepAcrossLoads(root);
    SceneObject& shade = style::sheet(root, "Shade", Color(0, 0, 0, 0.6f));
    SceneObject& box = style::box(shade, "Form", {0.5f, 0.5f}, {0, 0}, {780, 380}, Color(0.95f, 0.95f, 0.97f, 1));
    box.component<style::Face>()->radius = 16;
    const Color ink(0.1f, 0.12f, 0.18f, 1);
    style::label(box, "Heading", "Your privacy choices", style::kHeadingSize, {0.5f, 1}, {0, -48}, {700, 44},
                 TextAnchor::MiddleCenter, ink, true);
    style::label(box, "Body",
                 "The simulated ad network of this game asks whether it may use your "
                 "choices to tailor its house ads. It runs on this computer only: no data "
                 "leaves the machine, whatever you answer.",
                 style::kBodySize - 1, {0.5f, 0.5f}, {0, 20}, {690, 140}, TextAnchor::MiddleLeft,
                 Color(0.2f, 0.22f, 0.28f, 1));
    answerButton(box, "Consent", {-145, 60}, Color(0.16f, 0.4f, 0.82f, 1)).onClick.add([this] { close(true); });
    answerButton(box, "Do not consent", {145, 60}, Color(0.4f, 0.42f, 0.5f, 1)).onClick.add([this] {
        close(true);
    });
    root_ = root;
}

void ConsentFormPanel::close(bool answered) {
    // The state is cleared before the callback runs, so open() is false by then and the callback
    // may present a new form without its done_ being overwritten here.
    if (SceneObject* r = root_.get()) destroy(*r);
    root_ = {};
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(answered);
}

SceneObject* buildConsentSdk() {
    ConsentSdkSettings settings;
    try {
        settings = ConsentSdkSettings::load(BikeCatalog::assetPath("consent.json"));
    } catch (const ConsentSdkSettings::Error& e) {
        std::fprintf(stderr, "consent settings: %s; the consent form is skipped\n", e.what());
        return nullptr;
    }
    SceneObject& o = createObject("GDPRScript");
    GDPRScript& script = o.addComponent<GDPRScript>();
    auto panel = std::make_unique<ConsentFormPanel>();
    // Without a data folder an obtained consent is kept for this run only.
    std::filesystem::path status, data = AppServices::current().dataDirectory();
    if (!data.empty()) status = data / "consent-sdk.json";
    // The SDK gets a plain pointer while the script's presenter owns the panel, so the presenter
    // must stay in place as long as the SDK may use it.
    script.sdk = std::make_unique<SimulatedConsentSdk>(settings, status, panel.get());
    script.presenter = std::move(panel);
    script.request = GDPRScript::requestFor(settings);
    return &o;
}

}  // namespace qf::content
