/*
 * Runs the consent flow against a simulated SDK and checks the number of forms loaded and shown,
 * the final status and the logged errors. Most tests call launch(), which builds a scene from a
 * settings string, wires a script, an SDK and a scripted presenter together, and steps the engine
 * for a fixed simulated time. A status file in the fixture's folder is what carries consent from
 * one launch to the next. Two further tests use the shipped set-up and the real form panel, to
 * show that both outlive a scene load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/BikeCatalog.h"
#include "screens/ConsentForm.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "platform/SimulatedConsentSdk.h"
#include "services/GDPRScript.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the form on screen: answers at once, or closes without an answer.
class ScriptedPresenter : public qf::ConsentFormPresenter {
public:
    bool answers = true;
    int shown = 0;
    // The callback runs inside present(), before it returns, so the flow must cope with an answer
    // arriving that early. True means an answer was given; false means the form closed without
    // one.
    void present(std::function<void(bool)> done) override {
        ++shown;
        done(answers);
    }
};

// One row of the flow table: the inputs are the settings and the presenter's behaviour, the rest
// is the state expected once the frames have run.
struct FlowCase {
    const char* name;
    const char* settings;  // assets/consent.json
    bool presenterAnswers;
    int formsLoaded;
    int shown;
    qf::ConsentStatus status;
    const char* loggedStep;  // "" for no error
};

class ConsentSdkTest : public ::testing::TestWithParam<FlowCase> {
protected:
    fs::path dir = fs::temp_directory_path() / ("qf-consent-sdk-" + std::to_string(::getpid()));
    fs::path statusFile = dir / "consent-sdk.json";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One launch of the flow; returns the script after a few seconds of frames.
    struct Launch {
        // The engine owns the scene that holds the script, and the script owns the presenter and
        // the SDK. The three raw pointers below only observe them and are valid while this engine
        // and its script live.
        qf::Engine engine;
        ScriptedPresenter* presenter = nullptr;
        GDPRScript* script = nullptr;
        qf::SimulatedConsentSdk* sdk = nullptr;
    };
    std::unique_ptr<Launch> launch(const std::string& settingsJson, bool answers) {
        auto l = std::make_unique<Launch>();
        // The builder captures locals and parameters of launch() by reference, so this scene may
        // be loaded only while launch() is running.
        l->engine.registerScene(0, "Consent", [&](qf::Scene&) {
            auto settings = qf::ConsentSdkSettings::parse(settingsJson);
            GDPRScript& s = qf::createObject("GDPRScript").addComponent<GDPRScript>();
            auto presenter = std::make_unique<ScriptedPresenter>();
            presenter->answers = answers;
            // The SDK keeps using the presenter by raw pointer. Moving the unique_ptr into the
            // script further down does not move the object itself, so that pointer stays good.
            auto sdk = std::make_unique<qf::SimulatedConsentSdk>(settings, statusFile, presenter.get());
            // Both observers are taken before the moves, after which the local unique_ptrs are
            // null.
            l->presenter = presenter.get();
            l->sdk = sdk.get();
            s.presenter = std::move(presenter);
            s.sdk = std::move(sdk);
            s.request = GDPRScript::requestFor(settings);
            l->script = &s;
        });
        l->engine.loadSceneNow("Consent");
        // 180 frames of 1/60 s make 3 simulated seconds, independent of the real clock; update,
        // load, answer and reload must all fit into them.
        for (int i = 0; i < 180; ++i) l->engine.advanceFrame(1.0f / 60);
        return l;
    }
};

TEST_P(ConsentSdkTest, Flow) {
    const FlowCase& c = GetParam();
    auto l = launch(c.settings, c.presenterAnswers);
    EXPECT_EQ(l->sdk->formsLoaded(), c.formsLoaded);
    EXPECT_EQ(l->presenter->shown, c.shown);
    EXPECT_EQ(l->sdk->consentStatus(), c.status) << qf::consentStatusName(l->sdk->consentStatus());
    if (*c.loggedStep) {
        ASSERT_EQ(l->script->errors.size(), 1u);
        // The full phrase tells the steps apart: "consent form failed" does not match "consent
        // form load failed".
        EXPECT_NE(l->script->errors[0].find(std::string("consent ") + c.loggedStep + " failed"), std::string::npos)
            << l->script->errors[0];
    } else {
        // The streamed errors[0] is evaluated only when the check fails, that is, when there is at
        // least one error.
        EXPECT_TRUE(l->script->errors.empty()) << l->script->errors[0];
    }
    // A form is kept ready whenever one could be loaded.
    EXPECT_EQ(l->script->consentForm != nullptr, c.formsLoaded > 0);
}

// Two rows show how the counts arise. When consent is required and answered, one form is loaded
// and shown and a fresh one is loaded after it, giving 2 loaded and 1 shown. When the form closes
// unanswered, no reload follows, giving 1 and 1, and the status stays Required. In the debug rows
// the region is outside the area, and equal device hashes ("abc" and "abc") override it while
// "abc" and "xyz" do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentSdkTest,
    ::testing::Values(
        FlowCase{"UpdateFails", R"({"updateFails": true, "region": "eea"})", true, 0, 0,
                 qf::ConsentStatus::Undetermined, "update"},
        FlowCase{"NoFormAvailable", R"({"formAvailable": false, "region": "eea"})", true, 0, 0,
                 qf::ConsentStatus::Required, ""},
        FlowCase{"LoadFails", R"({"loadFails": true, "region": "eea"})", true, 0, 0, qf::ConsentStatus::Required,
                 "form load"},
        FlowCase{"OutsideTheAreaLoadsButDoesNotShow", R"({"region": "outsideEea"})", true, 1, 0,
                 qf::ConsentStatus::NotRequired, ""},
        FlowCase{"RequiredShowsThenLoadsAFreshForm", R"({"region": "eea"})", true, 2, 1, qf::ConsentStatus::Obtained,
                 ""},
        FlowCase{"ClosedWithoutAnswerIsLoggedAndNotReloaded", R"({"region": "eea"})", false, 1, 1,
                 qf::ConsentStatus::Required, "form"},
        FlowCase{"DebugAreaAppliesOnTheTestDevice",
                 R"({"region": "outsideEea", "testDeviceHashedId": "abc", "deviceHashedId": "abc"})", true, 2, 1,
                 qf::ConsentStatus::Obtained, ""},
        FlowCase{"DebugAreaIgnoredOnOtherDevices",
                 R"({"region": "outsideEea", "testDeviceHashedId": "abc", "deviceHashedId": "xyz"})", true, 1, 0,
                 qf::ConsentStatus::NotRequired, ""}),
    [](const ::testing::TestParamInfo<FlowCase>& i) { return std::string(i.param.name); });

TEST_F(ConsentSdkTest, AnObtainedConsentIsAskedOnce) {
    // The returned launch is destroyed at the end of this statement, so the second launch can
    // learn of the consent only from the status file.
    launch(R"({"region": "eea"})", true);
    auto again = launch(R"({"region": "eea"})", true);
    EXPECT_EQ(again->presenter->shown, 0);
    EXPECT_EQ(again->sdk->consentStatus(), qf::ConsentStatus::Obtained);
    // Ends this launch before its status file is overwritten, so no live engine shares the file
    // with the test.
    again.reset();

    // A damaged record is no consent: the form comes back.
    std::ofstream(statusFile) << "{\"status\": \"obtai";
    auto damaged = launch(R"({"region": "eea"})", true);
    EXPECT_EQ(damaged->presenter->shown, 1);
}

TEST_F(ConsentSdkTest, TheRequestIsAdultWithTheTestAreaForTheTestDevice) {
    auto l = launch(R"({"testDeviceHashedId": "5f2c"})", true);
    // Fatal on a mismatch, since the next line takes a reference to the first element.
    ASSERT_EQ(l->sdk->requests().size(), 1u);
    const qf::ConsentRequestParameters& r = l->sdk->requests()[0];
    EXPECT_FALSE(r.tagForUnderAgeOfConsent);
    EXPECT_EQ(r.debug.geography, qf::DebugGeography::Eea);
    EXPECT_EQ(r.debug.testDeviceHashedIds, std::vector<std::string>{"5f2c"});
}

TEST_F(ConsentSdkTest, BadSettingsAreNamed) {
    // Each pair is a bad input and a word its error must contain, so that the message leads to the
    // faulty setting. A number is not accepted as a boolean, nor a negative as a duration.
    for (auto [json, word] : {std::pair{"[1]", "object"}, {R"({"region": "mars"})", "region"},
                              {R"({"loadSeconds": -1})", "loadSeconds"}, {R"({"formAvailable": 1})", "formAvailable"},
                              {"{", "not JSON"}}) {
        try {
            qf::ConsentSdkSettings::parse(json);
            ADD_FAILURE() << json << " was accepted";
        } catch (const qf::ConsentSdkSettings::Error& e) {
            EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
        }
    }
    // What ships asks nobody on a desktop: outside the area, no test device.
    auto shipped = qf::ConsentSdkSettings::load(qf::content::BikeCatalog::assetPath("consent.json"));
    EXPECT_FALSE(shipped.inEea);
    EXPECT_TRUE(shipped.testDeviceHashedId.empty());
}

// The game's own set-up from the shipped settings: the flow outlives the first
// scene, loads a form and shows nothing on a desktop.
TEST_F(ConsentSdkTest, TheShippedFlowRunsOnAcrossTheMenuLoad) {
    qf::Engine engine;
    // An ASSERT inside a lambda returns from the lambda alone, so the test carries on after a
    // failure here.
    engine.registerScene(0, "Consent", [](qf::Scene&) { ASSERT_NE(qf::content::buildConsentSdk(), nullptr); });
    engine.registerScene(1, "Garage 1", [](qf::Scene&) { qf::createObject("Menu"); });
    engine.loadSceneNow("Consent");
    // One frame starts the flow, then the scene changes under it; the 2 simulated seconds after
    // the load let it finish.
    engine.advanceFrame(1.0f / 60);
    engine.loadSceneNow("Garage 1");
    for (int i = 0; i < 120; ++i) engine.advanceFrame(1.0f / 60);
    auto scripts = engine.findObjectsOfType<GDPRScript>();
    // Finding the script after "Garage 1" has replaced the first scene shows that it was kept
    // across the load, and kept once.
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_TRUE(scripts[0]->errors.empty());
    EXPECT_NE(scripts[0]->consentForm, nullptr);
    EXPECT_EQ(scripts[0]->sdk->consentStatus(), qf::ConsentStatus::NotRequired);
    EXPECT_EQ(engine.find("Consent Form"), nullptr);
}

// The form on screen: it stays over a scene load and either answer closes it.
TEST_F(ConsentSdkTest, TheFormPanelSurvivesALoadAndClosesOnAnAnswer) {
    for (const char* answer : {"Consent", "Do not consent"}) {
        qf::Engine engine;
        engine.registerScene(0, "Consent", [](qf::Scene&) { qf::createObject("Old"); });
        engine.registerScene(1, "Garage 1", [](qf::Scene&) { qf::createObject("Menu"); });
        engine.loadSceneNow("Consent");
        // Declared after the engine, so the panel is destroyed first, while the engine still
        // exists.
        qf::content::ConsentFormPanel panel;
        int answered = 0;
        // The weights make one number carry both facts: 1 is a single true answer, 2 would be two
        // of them, and 100 or more would include a false.
        panel.present([&](bool a) { answered += a ? 1 : 100; });
        engine.advanceFrame(1.0f / 60);
        engine.loadSceneNow("Garage 1");
        engine.advanceFrame(1.0f / 60);
        ASSERT_TRUE(panel.open());
        // The buttons are looked up by object name, so these names are part of what the test
        // depends on.
        qf::SceneObject* button = engine.find(answer);
        ASSERT_NE(button, nullptr) << answer;
        button->component<qf::Button>()->click();
        // The checks come a frame after the click, so the panel's objects need to be gone by then
        // and not within the click itself.
        engine.advanceFrame(1.0f / 60);
        EXPECT_EQ(answered, 1) << answer;
        EXPECT_FALSE(panel.open());
        EXPECT_EQ(engine.find("Consent Form"), nullptr);
    }
}

}  // namespace
