/*
 * Drives audio sources through an engine with the null backend and checks volume, pause,
 * one-shots, looping and clip changes without making a sound. A test sets up a source, calls it,
 * then advances frames; the audio system moves its voices on by the frame's real time and the
 * backend mirrors them. Results are read at three levels: the source, the system's voice list and
 * the backend's voices. Listener volume and pause are static, so they act on all sources that do
 * not opt out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"

using namespace qf;

namespace {

// Zero samples are enough, since these tests look at times, gains and voice counts and not at what
// is heard. The cast cuts the sample count down to a whole number.
AudioClipPtr silence(float seconds, const char* name = "test") {
    return std::make_shared<const AudioClip>(name, std::vector<float>(size_t(seconds * AudioClip::kSampleRate)),
                                             false);
}

class AudioSourceTest : public ::testing::Test {
protected:
    Engine engine;
    AudioSystem& audio = engine.addModule(std::make_unique<AudioSystem>());
    // A cast to a reference throws when the type is wrong, so the fixture fails at once if the
    // system picks another backend by default.
    NullAudioBackend& backend = dynamic_cast<NullAudioBackend&>(audio.backend());

    AudioSource& source(AudioClipPtr clip, bool loop = false) {
        auto& s = createObject("speaker").addComponent<AudioSource>();
        s.setClip(std::move(clip));
        s.setLoop(loop);
        return s;
    }
    // Rounds the frame count, because a float division such as 0.3 / 0.05 can land just under 6
    // and would lose a frame if it were cut off.
    void run(float seconds, float step = 0.05f) {
        for (long i = 0, n = std::lround(seconds / step); i < n; ++i) engine.advanceFrame(step);
    }
};

TEST_F(AudioSourceTest, VolumesAreHeldInRangeAndGainFollowsMuteAndListener) {
    struct Case {
        float set, stored;
    };
    AudioSource& s = source(silence(1));
    // NaN needs its own row: it fails every comparison, so a plain clamp would let it through and
    // it would spoil every gain worked out from it.
    for (Case c : std::vector<Case>{{-0.5f, 0}, {0.3f, 0.3f}, {1.7f, 1}, {NAN, 0}}) {
        s.setVolume(c.set);
        EXPECT_FLOAT_EQ(s.volume(), c.stored) << c.set;
    }
    AudioListener::setVolume(2.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::setVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);

    struct GainCase {
        float volume, listener;
        bool ignoreListener, mute;
        float gain;
    };
    // Gain is volume times listener volume, 0.5 x 0.8 = 0.4. Ignoring the listener leaves 0.5, and
    // mute wins over both. Each row sets all four values, because source and listener keep those
    // of the row before.
    for (GainCase c : std::vector<GainCase>{{0.5f, 0.8f, false, false, 0.4f},
                                            {0.5f, 0.8f, true, false, 0.5f},
                                            {0.5f, 0.8f, false, true, 0.0f},
                                            {1.0f, 0.0f, false, false, 0.0f}}) {
        s.setVolume(c.volume);
        AudioListener::setVolume(c.listener);
        s.setIgnoreListenerVolume(c.ignoreListener);
        s.setMute(c.mute);
        EXPECT_FLOAT_EQ(s.effectiveGain(), c.gain) << c.volume << " " << c.listener;
    }
}

TEST_F(AudioSourceTest, ListenerPauseHoldsAllButSourcesThatIgnoreItAndResumesWhereTheyWere) {
    AudioSource& effect = source(silence(10));
    AudioSource& music = source(silence(10));
    music.setIgnoreListenerPause(true);
    effect.play();
    music.play();
    run(1.0f);
    ASSERT_NEAR(effect.time(), 1.0f, 1e-3f);

    AudioListener::setPause(true);
    run(2.0f);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_NEAR(effect.time(), 1.0f, 1e-3f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 3.0f, 1e-3f);
    // The held voice must stay in the backend, only not playing, so that it can go on from 1.0 s
    // later.
    ASSERT_NE(backend.voice(effect.voiceId()), nullptr);
    EXPECT_FALSE(backend.voice(effect.voiceId())->playing);
    EXPECT_TRUE(backend.voice(music.voiceId())->playing);

    AudioListener::setPause(false);
    run(0.5f);
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_NEAR(effect.time(), 1.5f, 1e-3f);
    EXPECT_TRUE(backend.voice(effect.voiceId())->playing);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsARunningOneShotWhereItWas) {
    AudioSource& s = source(nullptr);
    s.playOneShot(silence(1.0f));
    run(0.3f);
    AudioListener::setPause(true);
    run(2.0f);
    ASSERT_EQ(audio.voices().size(), 1u);
    EXPECT_FALSE(audio.voices()[0].playing);
    EXPECT_NEAR(audio.voices()[0].time, 0.3f, 1e-3f);
    // A held one-shot keeps its voice but is not counted as playing.
    EXPECT_EQ(s.playingOneShots(), 0);
    AudioListener::setPause(false);
    run(0.5f);
    EXPECT_EQ(s.playingOneShots(), 1) << "0.8 s into its second";
    // 0.3 + 0.5 + 0.3 = 1.1 s of sounding time, past the end of the one-second clip; the 2 s of
    // pause do not count.
    run(0.3f);
    EXPECT_EQ(s.playingOneShots(), 0);
}

TEST_F(AudioSourceTest, OneShotsAskedForWhileTheyCannotBeHeardAreDroppedNotQueued) {
    struct Case {
        const char* why;
        void (*hold)(AudioSource&);
        void (*let)(AudioSource&);
    };
    // Each row pairs a way to silence a source with the way to undo it. The lambdas capture
    // nothing, which is what lets them convert to plain function pointers.
    const Case cases[] = {
        {"listener paused", [](AudioSource&) { AudioListener::setPause(true); },
         [](AudioSource&) { AudioListener::setPause(false); }},
        {"source paused", [](AudioSource& s) { s.pause(); }, [](AudioSource& s) { s.unPause(); }},
        {"pitch holds time", [](AudioSource& s) { s.setPitch(0); }, [](AudioSource& s) { s.setPitch(1); }},
        {"object inactive", [](AudioSource& s) { s.object().setActive(false); },
         [](AudioSource& s) { s.object().setActive(true); }},
    };
    auto click = silence(0.2f, "click");
    for (const Case& c : cases) {
        AudioSource& s = source(nullptr);
        c.hold(s);
        // Lets a frame pass under the hold before the clicks are asked for, so the hold is already
        // in force.
        run(0.1f);
        for (int i = 0; i < 8; ++i) s.playOneShot(click);  // eight button clicks during the pause
        run(0.1f);
        c.let(s);
        // A click that had been queued would turn up as a voice in this frame.
        engine.advanceFrame(0.02f);
        EXPECT_EQ(audio.voices().size(), 0u) << c.why;
        EXPECT_EQ(s.playingOneShots(), 0) << c.why;
        s.playOneShot(click);
        engine.advanceFrame(0.02f);
        EXPECT_EQ(s.playingOneShots(), 1) << c.why << ": heard again once it can be";
        // The click just played lasts 0.2 s. Its source goes, and a frame runs, so that the next
        // case starts from an empty voice list.
        engine.destroy(s.object());
        engine.advanceFrame(0.02f);
    }
    // A source that ignores the listener's pause still plays them.
    AudioSource& menu = source(nullptr);
    menu.setIgnoreListenerPause(true);
    AudioListener::setPause(true);
    menu.playOneShot(click);
    engine.advanceFrame(0.02f);
    EXPECT_EQ(menu.playingOneShots(), 1);
}

TEST_F(AudioSourceTest, OneShotVolumeScaleIsClampedToTheUnitRange) {
    AudioSource& s = source(nullptr);
    s.setVolume(0.5f);
    for (float scale : {3.0f, 0.5f, -1.0f, NAN}) {
        // Ends the shot of the round before, so that voices()[0] is the new one.
        s.stop();
        s.playOneShot(silence(1.0f), scale);
        engine.advanceFrame(0.02f);
        ASSERT_EQ(audio.voices().size(), 1u);
        // The comparisons are both false for NaN, so it ends at 0 like the negative scale. A scale
        // of 3 counts as 1 and gives 0.5; a scale of 0.5 gives 0.25.
        float want = scale > 1 ? 0.5f : scale >= 0 ? 0.5f * scale : 0.0f;
        EXPECT_FLOAT_EQ(audio.voices()[0].gain, want) << scale;
    }
}

TEST_F(AudioSourceTest, RealTimeDrivesSoundsEvenWhenGameTimeIsStopped) {
    AudioSource& s = source(silence(10));
    s.play();
    // Only game time stops here. The 20 frames of 0.05 s still add up to one real second.
    Time::setTimeScale(0);
    run(1.0f);
    EXPECT_NEAR(s.time(), 1.0f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
    AudioSource& s = source(silence(5), true);
    s.setVolume(0.5f);
    s.play();
    s.playOneShot(silence(0.5f), 1.0f);
    run(0.2f);
    s.playOneShot(silence(0.5f), 0.5f);
    engine.advanceFrame(0.05f);
    EXPECT_EQ(s.playingOneShots(), 2);
    EXPECT_EQ(backend.playingCount(), 3u);

    std::vector<float> gains;
    for (const AudioVoiceState& v : audio.voices()) gains.push_back(v.gain);
    // Voices are listed in the order they started: the loop, then 0.5 x 1.0, then 0.5 x 0.5. These
    // values are exact in binary, so comparing with == holds.
    EXPECT_EQ(gains, (std::vector<float>{0.5f, 0.5f, 0.25f}));

    // The first has had 0.2 + 0.05 + 0.4 = 0.65 s of its 0.5, the second 0.45 s.
    run(0.4f);  // the first one-shot is over, the second still sounds
    EXPECT_EQ(s.playingOneShots(), 1);
    run(0.3f);
    EXPECT_EQ(s.playingOneShots(), 0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(backend.voiceCount(), 1u);
}

TEST_F(AudioSourceTest, TimeWrapsWhenLoopingAndEndsTheClipOtherwise) {
    AudioSource& looping = source(silence(1.0f), true);
    AudioSource& once = source(silence(1.0f), false);
    looping.setPitch(1.5f);
    once.setPitch(1.5f);
    looping.play();
    once.play();
    run(0.6f);  // 0.9 s into both
    EXPECT_NEAR(looping.time(), 0.9f, 1e-3f);
    EXPECT_NEAR(once.time(), 0.9f, 1e-3f);
    run(0.2f);  // 1.2 s of clip: the loop is 0.2 s into its second lap
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_NEAR(looping.time(), 0.2f, 1e-3f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_FLOAT_EQ(once.time(), 0.0f);
    // A clip that runs out gives its voice back, so looking it up finds nothing.
    EXPECT_EQ(backend.voice(once.voiceId()), nullptr);
}

TEST_F(AudioSourceTest, PauseHoldsStopRewindsPlayRestarts) {
    AudioSource& s = source(silence(10));
    s.play();
    run(1.0f);
    s.pause();
    run(1.0f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(s.time(), 1.0f, 1e-3f);
    s.unPause();
    run(0.5f);
    EXPECT_NEAR(s.time(), 1.5f, 1e-3f);
    // Calling play() on a source that is already playing starts it over: time goes from 1.5 s to
    // 0.25 s, not to 1.75 s.
    s.play();
    run(0.25f);
    EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
    s.stop();
    run(0.25f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    EXPECT_EQ(backend.voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnWakeStartsOnEnableAndDisablingStops) {
    SceneObject& o = createObject("speaker");
    // Hidden before the component is added, so that clip and loop are in place by the time
    // activation starts the sound. Nothing here calls play().
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.setClip(silence(5));
    s.setLoop(true);
    o.setActive(true);
    run(0.5f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-3f);
    o.setActive(false);
    run(0.1f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(backend.voiceCount(), 0u);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    auto first = silence(5, "first");
    AudioSource& s = source(first, true);
    s.play();
    run(0.5f);
    s.setClip(first);  // same clip: keeps playing
    EXPECT_TRUE(s.isPlaying());
    // A different clip stops the source within the call; no frame has to run before the state and
    // time are reset.
    s.setClip(silence(5, "second"));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

}  // namespace
