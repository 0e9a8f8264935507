/*
 * Drives the consent scene's controller through launches against a profile in a temporary folder.
 * Creating a ConsentRun loads the consent scene and runs one frame, after which the question is on
 * screen or the menu is on its way; the test then answers or steps frames and compares scene,
 * panels and time scale. Separate stores opened on the same file show what has reached the disk.
 * The controller's static Instance has to be reset between launches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiImage.h"
#include "services/PolicyGDRP.h"
#include "ui/CanvasManager.h"

namespace {

namespace fs = std::filesystem;

// The consent scene's controller over a profile on disk, with a stand-in menu
// scene that records how it was reached.
class ConsentRun {
public:
    qf::Engine engine;
    PolicyGDRP* policy = nullptr;
    qf::SceneObject* popup = nullptr;
    qf::SceneObject* loading = nullptr;
    qf::UiImage* bar = nullptr;
    int menuLoads = 0;
    bool menuSawSavedAnswer = false;
    bool barShownDuringLoad = false;

    explicit ConsentRun(const fs::path& profile) {
        // The store must be in place before the scene loads, because a saved answer decides
        // whether the question appears.
        engine.setStore(std::make_unique<qf::KeyValueStore>(profile));
        engine.registerScene(0, "Consent", [this](qf::Scene&) {
            popup = &qf::createObject("GDPR Popup");
            popup->setActive(false);
            loading = &qf::createObject("Loading Panel");
            bar = &loading->addComponent<qf::UiImage>();
            qf::SceneObject& o = qf::createObject("PolicyGDRP");
            policy = &o.addComponent<PolicyGDRP>();
            // These references are filled in after addComponent() has returned, so they are still
            // unset while the component is being added.
            policy->GDPR_Popup = *popup;
            policy->loadingPanel = *loading;
            policy->loadingIcon = *bar;
        });
        engine.registerScene(1, "Garage 1", [this](qf::Scene&) {
            ++menuLoads;
            // No unsaved changes at this moment means the answer was written out before the menu
            // scene was built.
            menuSawSavedAnswer = !engine.store().hasUnsavedChanges();
            qf::createObject("Menu");
        });
        engine.loadSceneNow("Consent");
        frame();
    }
    void frame() {
        engine.advanceFrame(1.0f / 60);
        // loading points into the consent scene, so it is read only while that scene is active and
        // the panel can still be found. The flag is sticky: one frame with the panel visible is
        // enough.
        if (loading && engine.activeScene()->name() == "Consent" && engine.find("Loading Panel"))
            barShownDuringLoad = barShownDuringLoad || loading->activeSelf();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    std::string scene() const { return engine.activeScene()->name(); }
};

class ConsentTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("qf-consent-" + std::to_string(::getpid()));
    fs::path profile = dir / "profile.db";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Instance is static; left set, it would make the next test's controller look like a
        // second one.
        PolicyGDRP::Instance.reset();
        fs::remove_all(dir);
    }
    // What a fresh process would read from the profile.
    int stored(const std::string& key, int fallback = -99) {
        // A second store on the same file sees saved values only. The fallback -99 is no value the
        // tests expect, so a missing key fails the comparison.
        qf::KeyValueStore s(profile);
        return s.getInt(key, fallback);
    }
};

TEST_F(ConsentTest, FirstLaunchAsksAndStandsStill) {
    ConsentRun run(profile);
    EXPECT_TRUE(run.popup->activeSelf());
    EXPECT_FALSE(run.loading->activeSelf());
    EXPECT_EQ(run.engine.time().timeScale, 0.0f);
    run.frames(30);
    EXPECT_EQ(run.scene(), "Consent");
    EXPECT_EQ(run.menuLoads, 0);
}

TEST_F(ConsentTest, EitherAnswerIsStoredAndFlushedBeforeTheMenuLoads) {
    struct Case {
        bool accept;
        int npa;
        bool progressBar;
    };
    for (Case c : {Case{true, 1, true}, Case{false, 0, false}}) {
        SCOPED_TRACE(c.accept ? "accept" : "decline");
        // Called by hand to give each answer an empty profile. The inner block ends the run before
        // TearDown() deletes its folder.
        SetUp();
        {
            ConsentRun run(profile);
            if (c.accept) run.policy->OnUserClickAccept();
            else run.policy->OnUserClickCancel();
            // On disk already, before any scene switch saves the profile.
            EXPECT_EQ(stored("npa"), c.npa);
            EXPECT_EQ(stored("Bool"), 1);
            EXPECT_EQ(run.policy->NpaValue, c.npa);
            EXPECT_FALSE(run.popup->activeSelf());
            EXPECT_EQ(run.engine.time().timeScale, 1.0f);
            run.frames(5);
            EXPECT_EQ(run.scene(), "Garage 1");
            EXPECT_EQ(run.menuLoads, 1);
            EXPECT_TRUE(run.menuSawSavedAnswer);
            EXPECT_EQ(run.barShownDuringLoad, c.progressBar);
            // The controller outlives the switch.
            EXPECT_EQ(PolicyGDRP::Instance.get(), run.policy);
        }
        TearDown();
    }
}

TEST_F(ConsentTest, LaterLaunchesGoStraightToTheMenuAndCountEveryStart) {
    {
        qf::KeyValueStore s(profile);
        s.setInt("npa", 0);  // an answer without the answered flag still skips the question
        s.save();
    }
    // The profile is kept between passes, so the counter reads 1, 2, 3. saveStore() comes first
    // since stored() looks at the disk.
    for (int launch = 1; launch <= 3; ++launch) {
        ConsentRun run(profile);
        EXPECT_FALSE(run.popup->activeSelf()) << launch;
        EXPECT_EQ(run.engine.time().timeScale, 1.0f);
        run.frames(5);
        EXPECT_EQ(run.scene(), "Garage 1") << launch;
        EXPECT_TRUE(run.barShownDuringLoad);
        run.engine.saveStore();
        EXPECT_EQ(stored("Is2ndTime"), launch);
        PolicyGDRP::Instance.reset();
    }
}

TEST_F(ConsentTest, UnansweredLaunchesCountToo) {
    for (int launch = 1; launch <= 2; ++launch) {
        ConsentRun run(profile);
        EXPECT_TRUE(run.popup->activeSelf());
        run.engine.saveStore();
        EXPECT_EQ(stored("Is2ndTime"), launch);
        PolicyGDRP::Instance.reset();
    }
}

TEST_F(ConsentTest, TheMenuLoadClearsTheGarageReturnFlag) {
    CanvasManager::isGarage = true;
    ConsentRun run(profile);
    EXPECT_TRUE(CanvasManager::isGarage);
    run.policy->OnUserClickAccept();
    // The flag has to clear inside the click itself; no frame runs between the two.
    EXPECT_FALSE(CanvasManager::isGarage);
}

TEST_F(ConsentTest, ASecondControllerRemovesItself) {
    ConsentRun run(profile);
    qf::createObject("Again").addComponent<PolicyGDRP>();
    // One frame gives the duplicate time to go, while the first controller stays registered.
    run.frame();
    EXPECT_EQ(PolicyGDRP::Instance.get(), run.policy);
    EXPECT_EQ(run.engine.findObjectsOfType<PolicyGDRP>().size(), 1u);
}

}  // namespace
