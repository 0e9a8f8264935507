/*
 * Checks a siren and a pair of lights that flash in a numbered twelve-step pattern. The fixture
 * builds one bike with a red and a blue light, and a test advances frames and compares the step
 * number and the lit lights. Switching activeLight off freezes the pattern, mutes the siren and
 * darkens the lights; switching it on again resumes the sound.
 */
#include <gtest/gtest.h>

#include <string>

#include "bike/PoliceLights.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"

using namespace qf;

namespace {

class PoliceLightsTest : public ::testing::Test {
protected:
    Engine engine;
    Light* red = nullptr;
    Light* blue = nullptr;
    AudioSource* siren = nullptr;
    PoliceLights* lights = nullptr;

    void SetUp() override {
        // Fields are filled inside the builder, before the object wakes, because the siren picks
        // its clip and starts on waking.
        engine.instantiate([&]() -> SceneObject& {
            SceneObject& bike = createObject("PoliceBike");
            SceneObject& r = createObject("Red", &bike);
            SceneObject& b = createObject("Blue", &bike);
            red = &r.addComponent<Light>();
            blue = &b.addComponent<Light>();
            siren = &bike.addComponent<AudioSource>();
            siren->setPlayOnWake(false);
            siren->setLoop(true);
            lights = &bike.addComponent<PoliceLights>();
            lights->policeAudioSource = *siren;
            lights->policeAudioClips = {ClipLibrary::get("sirenWail"), ClipLibrary::get("sirenYelp")};
            lights->RedLights = {*red};
            lights->BlueLights = {*blue};
            return bike;
        });
    }
    // One pattern step per frame at 20 steps a second.
    void step() { engine.advanceFrame(0.05f); }
    // Packs both lights into two characters, such as "R-" for red alone, so a failed step shows at
    // once what was lit.
    std::string shown() const { return std::string(red->enabled() ? "R" : "-") + (blue->enabled() ? "B" : "-"); }
};

}  // namespace

TEST_F(PoliceLightsTest, SirenStartsOnWakeWithOneOfItsClips) {
    EXPECT_TRUE(siren->isPlaying());
    ASSERT_NE(siren->clip(), nullptr);
    // Either clip is accepted, as the test does not fix which one gets chosen.
    EXPECT_TRUE(siren->clip() == lights->policeAudioClips[0] || siren->clip() == lights->policeAudioClips[1]);
}

TEST_F(PoliceLightsTest, PatternRunsTwoRedTwoBlueFlashesThenADarkPause) {
    // Steps 9 to 12 touch nothing: a light switched on there stays on until step 1.
    const char* expected[] = {"R-", "--", "R-", "--", "-B", "--", "-B", "--", "RB", "RB", "RB", "RB", "R-", "--"};
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i + 1);
        // Lights both by hand before step 9. If steps 9 to 12 wrote to the lights, "RB" would not
        // last through them.
        if (i == 8) {
            red->setEnabled(true);
            blue->setEnabled(true);
        }
        step();
        // Numbers run from 1 to 12 and wrap: i = 11 gives 12, then i = 12 gives 1 again.
        EXPECT_EQ(lights->lightNum, i < 12 ? i + 1 : i - 11);
        EXPECT_EQ(shown(), expected[i]);
    }
}

TEST_F(PoliceLightsTest, StepLengthFollowsTheRate) {
    // At 10 steps a second a step lasts 0.1 s. The first comes at once, so the three frames read
    // 1, 1, 2.
    lights->time = 10;  // two frames of 0.05 s per step
    step();
    EXPECT_EQ(lights->lightNum, 1);
    step();
    EXPECT_EQ(lights->lightNum, 1);
    step();
    EXPECT_EQ(lights->lightNum, 2);
}

TEST_F(PoliceLightsTest, SwitchedOffMutesTheSirenAndDarkensEveryLight) {
    step();
    ASSERT_EQ(shown(), "R-");
    lights->activeLight = false;
    step();
    EXPECT_EQ(shown(), "--");
    EXPECT_TRUE(siren->mute());
    const int numberKept = lights->lightNum;
    step();
    EXPECT_EQ(lights->lightNum, numberKept) << "the pattern stands still while off";

    lights->activeLight = true;
    // Stopped by hand, so that a playing siren afterwards shows it was restarted and not just
    // unmuted.
    siren->stop();
    step();
    EXPECT_FALSE(siren->mute());
    EXPECT_TRUE(siren->isPlaying());
}
