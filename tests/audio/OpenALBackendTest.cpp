#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <cstdlib>
#include <string>
#include <thread>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/Engine.h"

using namespace qf;

namespace {

// A constant level is enough, as the tests ask the device about state, gain and offset only.
AudioClipPtr tone(float seconds) {
    return std::make_shared<const AudioClip>("tone", std::vector<float>(size_t(seconds * 44100), 0.25f), true);
}

AudioSource& speaker(AudioClipPtr clip = nullptr, bool loop = false) {
    auto& s = createObject("speaker").addComponent<AudioSource>();
    s.setClip(std::move(clip));
    s.setLoop(loop);
    return s;
}

// The device backend on OpenAL Soft's null driver (it mixes into nothing, so no sound
// card is needed), as the engine's audio; null where OpenAL has no device at all.
OpenALBackend* openDevice(Engine& engine, int maxSources = OpenALBackend::kDefaultMaxSources) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto opened = OpenALBackend::open(maxSources);
    OpenALBackend* al = opened.get();
    if (al) engine.addModule(std::make_unique<AudioSystem>(std::move(opened)));
    return al;
}

// First in this file: OpenAL reads its configuration once per process, and ctest
// runs each test in a process of its own.
TEST(OpenALBackendTest, ALoopStartedWhenTheDeviceHasNoSourcesLeftStillPlays) {
    const std::string conf = testing::TempDir() + "qf-alsoft-three-sources.conf";
    FILE* f = std::fopen(conf.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("[general]\nsources = 3\n", f);
    std::fclose(f);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    Engine engine;
    OpenALBackend* device = openDevice(engine, 64);
    if (!device) GTEST_SKIP() << "no OpenAL device here";
    OpenALBackend& al = *device;

    AudioSource& effects = speaker();
    for (int i = 0; i < 5; ++i) effects.playOneShot(tone(1.0f));  // a burst of one-shots
    engine.advanceFrame(0.02f);
    if (al.sourceCount() != 3) GTEST_SKIP() << "OpenAL was set up earlier in this process";
    EXPECT_EQ(al.sourceLimit(), 3u) << "the pool stops where the device does";
    AudioSource& siren = speaker(tone(1.0f), true);
    siren.play();
    engine.advanceFrame(0.02f);
    EXPECT_TRUE(al.voicePlaying(siren.voiceId())) << "the loop takes a source from a one-shot";
    EXPECT_EQ(al.sourceCount(), 3u);
    unsetenv("ALSOFT_CONF");
}

TEST(OpenALBackendTest, ThePoolKeepsLoopsAndTheNewestOneShotsAndFeedsStarvedVoices) {
    Engine engine;
    OpenALBackend* device = openDevice(engine, 3);
    if (!device) GTEST_SKIP() << "no OpenAL device here";
    OpenALBackend& al = *device;

    AudioSource& effects = speaker();
    std::vector<uint64_t> shots;
    for (int i = 0; i < 4; ++i) {
        effects.playOneShot(tone(1.0f));
        engine.advanceFrame(0.02f);
        shots.push_back(engine.module<AudioSystem>()->voices().back().id);
    }
    EXPECT_FALSE(al.voiceSounding(shots[0])) << "the oldest one-shot gives way";
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(al.voicePlaying(shots[i])) << i;

    AudioSource& late = speaker(tone(2.0f), true);  // made first, started last
    AudioSource& a = speaker(tone(2.0f), true);
    AudioSource& b = speaker(tone(2.0f), true);
    AudioSource& c = speaker(tone(2.0f), true);
    for (AudioSource* s : {&a, &b, &c}) s->play();
    engine.advanceFrame(0.02f);
    for (AudioSource* s : {&a, &b, &c}) EXPECT_TRUE(al.voicePlaying(s->voiceId()));
    for (uint64_t id : shots) EXPECT_FALSE(al.voiceSounding(id)) << "loops come before one-shots";
    late.play();
    engine.advanceFrame(0.02f);
    for (AudioSource* s : {&a, &b, &c}) EXPECT_TRUE(al.voicePlaying(s->voiceId())) << "sounding loops keep their sources";
    EXPECT_FALSE(al.voiceSounding(late.voiceId())) << "three sources, four loops";

    a.stop();
    engine.advanceFrame(0.5f);
    EXPECT_TRUE(al.voicePlaying(late.voiceId())) << "the starved loop sounds once a source frees";
    EXPECT_NEAR(al.voiceOffset(late.voiceId()), late.time(), 0.05f) << "from where it has got to";
    EXPECT_EQ(al.sourceCount(), 3u);
}

// The device backend follows what the sources say. OpenAL Soft's null driver mixes
// into nothing, so this runs without a sound card.
TEST(OpenALBackendTest, TheDeviceFollowsPlayPauseGainAndStop) {
    Engine engine;
    OpenALBackend* device = openDevice(engine);
    if (!device) GTEST_SKIP() << "no OpenAL device here";
    OpenALBackend& al = *device;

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

// Synthesis never holds up a frame: a looping clip whose samples are still being
// made waits with its time running, then starts where its voice has got to.
TEST(OpenALBackendTest, AClipStillBeingMadeHoldsNoFrameAndStartsWhereItsVoiceHasGotTo) {
    Engine engine;
    OpenALBackend* device = openDevice(engine);
    if (!device) GTEST_SKIP() << "no OpenAL device here";
    OpenALBackend& al = *device;

    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    // Made on this thread (a frame that waited for it) it does not wait: that fails below rather than hangs.
    const std::thread::id frames = std::this_thread::get_id();
    auto clip = std::make_shared<const AudioClip>("slow", 44100, true, [gate, frames] {
        if (std::this_thread::get_id() != frames) gate.wait();
        return AudioClip("slow", std::vector<float>(44100, 0.25f), true);
    });
    AudioSource& music = speaker(clip, true);
    music.play();
    for (int i = 0; i < 15; ++i) engine.advanceFrame(0.02f);
    EXPECT_FALSE(clip->samplesMade()) << "the frames went on while the clip was being made";
    EXPECT_TRUE(al.voiceWaiting(music.voiceId()));
    EXPECT_FALSE(al.voicePlaying(music.voiceId()));
    EXPECT_NEAR(music.time(), 0.3f, 1e-4f) << "its time runs meanwhile";

    open.set_value();
    al.waitForClips();
    engine.advanceFrame(0.02f);
    EXPECT_FALSE(al.voiceWaiting(music.voiceId()));
    EXPECT_TRUE(al.voicePlaying(music.voiceId()));
    EXPECT_NEAR(al.voiceOffset(music.voiceId()), 0.32f, 0.05f) << "from where it has got to";
}

// The game's audio has the library's clips made after the first frame, off the
// frame, so a first crash or fanfare sounds at once.
TEST(OpenALBackendTest, TheGamesAudioMakesTheLibrarysClipsAheadOfTheirFirstPlay) {
    Engine engine;
    OpenALBackend* device = openDevice(engine);
    if (!device) GTEST_SKIP() << "no OpenAL device here";
    OpenALBackend& al = *device;
    AudioSystem& audio = *engine.module<AudioSystem>();
    audio.prepareLibrary();
    for (const std::string& name : ClipLibrary::names()) ASSERT_FALSE(ClipLibrary::get(name)->samplesMade()) << name;
    engine.advanceFrame(0.02f);
    al.waitForClips();
    for (const std::string& name : ClipLibrary::names()) EXPECT_TRUE(ClipLibrary::get(name)->samplesMade()) << name;

    AudioSource& effects = speaker();
    effects.playOneShot(ClipLibrary::get("crash"));
    engine.advanceFrame(0.02f);
    const uint64_t crash = engine.module<AudioSystem>()->voices().back().id;
    EXPECT_TRUE(al.voicePlaying(crash)) << "made ahead: it sounds in the frame it is played";
}

}  // namespace
