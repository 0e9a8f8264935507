#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/Engine.h"

using namespace qf;

namespace {

// The device backend follows what the sources say. OpenAL Soft's null driver mixes
// into nothing, so this runs without a sound card.
TEST(OpenALBackendTest, TheDeviceFollowsPlayPauseGainAndStop) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto opened = OpenALBackend::open();
    if (!opened) GTEST_SKIP() << "no OpenAL device here";
    OpenALBackend& al = *opened;
    Engine engine;
    engine.addModule(std::make_unique<AudioSystem>(std::move(opened)));

    auto clip = std::make_shared<const AudioClip>("tone", std::vector<float>(44100, 0.25f), true);
    auto& s = createObject("speaker").addComponent<AudioSource>();
    s.setClip(clip);
    s.setLoop(true);
    s.setVolume(0.5f);
    AudioListener::setVolume(0.8f);
    s.play();
    engine.advanceFrame(0.02f);
    EXPECT_TRUE(al.voicePlaying(s.voiceId()));
    EXPECT_FLOAT_EQ(al.voiceGain(s.voiceId()), 0.4f);

    AudioListener::setPause(true);
    engine.advanceFrame(0.02f);
    EXPECT_TRUE(al.voicePaused(s.voiceId()));
    AudioListener::setPause(false);
    engine.advanceFrame(0.02f);
    EXPECT_TRUE(al.voicePlaying(s.voiceId()));

    s.setTime(0.5f);
    engine.advanceFrame(0.0f);
    EXPECT_NEAR(al.voiceOffset(s.voiceId()), 0.5f, 0.1f);

    s.playOneShot(clip);
    s.playOneShot(clip);
    engine.advanceFrame(0.02f);
    EXPECT_EQ(al.voiceCount(), 3u);
    s.stop();
    engine.advanceFrame(0.02f);
    EXPECT_EQ(al.voiceCount(), 0u);
}

}  // namespace
