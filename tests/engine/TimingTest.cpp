/*
 * Steps an engine by hand with fixed frame times and checks what runs in which frame. Routines are
 * coroutines started on a host component; they, delayed calls and tweens all move on when
 * advanceFrame is called, on scaled time or, where asked, on real time. Setting timeScale to 0
 * tells the two clocks apart, and destroying or deactivating the host shows what ends with its
 * owner. The last tests check easing curves and random ranges without a running engine.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace qf;

namespace {

struct Host : Component {};

class TimingTest : public ::testing::Test {
protected:
    Engine engine;
    // Must stay declared after engine: members are built in order, and createObject needs the
    // engine to exist.
    Host& host = createObject("host").addComponent<Host>();
    void run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.advanceFrame(dt);
    }
};

// The routine keeps a reference to stage, not a copy, so the caller's variable has to outlive it.
Routine waitScaled(int& stage, float s) {
    stage = 1;
    co_await wait::seconds(s);
    stage = 2;
}

Routine waitReal(int& stage, float s) {
    stage = 1;
    co_await wait::realSeconds(s);
    stage = 2;
}

// Ten frames of 0.1 s make 1.0 s of real time but no scaled time, so only the real wait of 0.5 s
// ends. The 6 frames after the pause give 0.6 s, one frame more than needed, which leaves room for
// rounding.
TEST_F(TimingTest, ScaledWaitHoldsDuringPauseRealTimeWaitDoesNot) {
    int scaled = 0, real = 0;
    host.startRoutine(waitScaled(scaled, 0.5f));
    host.startRoutine(waitReal(real, 0.5f));
    EXPECT_EQ(scaled, 1);  // runs at once up to its first wait
    engine.time().timeScale = 0;
    run(10);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(real, 2);
    engine.time().timeScale = 1;
    run(6);
    EXPECT_EQ(scaled, 2);
}

Routine frames(std::vector<long>& seen) {
    for (int i = 0; i < 3; ++i) {
        seen.push_back(Time::frameCount());
        co_await wait::nextFrame();
    }
}

// The first entry is made at the start, before any frame has run, hence 0. After the entry 2 the
// routine waits once more and ends, so the remaining frames add nothing.
TEST_F(TimingTest, NextFrameResumesOncePerFrame) {
    std::vector<long> seen;
    host.startRoutine(frames(seen));
    run(5);
    EXPECT_EQ(seen, (std::vector<long>{0, 1, 2}));
}

// The routine starts inside frame 1 and logs it at once. Were it resumed in that same frame, 1
// would appear twice.
TEST_F(TimingTest, ARoutineStartedInOnFirstFrameResumesInTheNextFrame) {
    struct Starter : Component {
        std::vector<long>* seen;
        void onFirstFrame() override { startRoutine(frames(*seen)); }
    };
    std::vector<long> seen;
    createObject("starter").addComponent<Starter>().seen = &seen;
    run(4);
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 3}));
}

Routine failing() {
    co_await wait::nextFrame();
    throw std::runtime_error("flat tyre");
}

// The exception leaves failing() a frame after the start, yet it arrives at the co_await here and
// can be caught like one from a plain call.
Routine catching(std::string& caught) {
    try {
        co_await failing();
    } catch (const std::runtime_error& e) {
        caught = e.what();
    }
}

TEST_F(TimingTest, AnAwaitedRoutineThrowsIntoItsCaller) {
    std::string caught;
    host.startRoutine(catching(caught));
    run(2);
    EXPECT_EQ(caught, "flat tyre");
}

// Its destructor reveals when a suspended routine's locals are destroyed.
struct SetsOnExit {
    bool& flag;
    ~SetsOnExit() { flag = true; }
};

Routine holding(bool& freed) {
    SetsOnExit guard{freed};
    co_await wait::seconds(100);
}

// No routine catches this exception, so it comes out of advanceFrame. The frame must still do its
// remaining work, and the last run(1) must not throw it again.
TEST_F(TimingTest, ARoutineThrowingFromTheFrameStillLetsTheFrameFinish) {
    host.startRoutine(failing());
    SceneObject& junk = createObject("junk");
    Ref<SceneObject> junkRef(&junk);
    destroy(junk);
    EXPECT_THROW(run(1), std::runtime_error);
    EXPECT_FALSE(junkRef);  // the frame's destruction still ran
    // And the scheduler is not left inside a frame: a stopped routine is freed at once.
    bool freed = false;
    RoutineHandle h = host.startRoutine(holding(freed));
    host.stopRoutine(h);
    EXPECT_TRUE(freed);
    run(1);
}

Routine inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await wait::seconds(0.25f);
    log.push_back("inner end");
}

// The final wait can't end, as the log stops at four entries; this keeps the routine alive until
// stopRoutine.
Routine outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    co_await inner(log);
    log.push_back("outer end");
    co_await wait::until([&] { return log.size() > 100; });
}

TEST_F(TimingTest, AwaitedRoutineRunsBeforeItsCallerContinues) {
    std::vector<std::string> log;
    RoutineHandle h = host.startRoutine(outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
    // The 0.25 s wait ends in the third frame, at 0.3 s, and the caller goes on in that same
    // frame.
    run(3);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_TRUE(engine.routines().isRunning(h));
    host.stopRoutine(h);
    EXPECT_FALSE(engine.routines().isRunning(h));
}

Routine endOfFrame(std::vector<std::string>& log) {
    co_await wait::endOfFrame();
    log.push_back("end of frame");
}

TEST_F(TimingTest, EndOfFrameWaitResumesAfterLateUpdates) {
    struct Late : Component {
        std::vector<std::string>* log;
        void onLateFrame() override { log->push_back("late"); }
    };
    std::vector<std::string> log;
    createObject("late").addComponent<Late>().log = &log;
    host.startRoutine(endOfFrame(log));
    run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end of frame"}));
}

Routine forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await wait::nextFrame();
    }
}

// Deactivation ends the routine for good rather than pausing it: the tick count stays put after
// reactivation and the scheduler holds none.
TEST_F(TimingTest, RoutinesStopWhenTheirObjectIsDeactivatedAndDoNotComeBack) {
    int ticks = 0;
    host.startRoutine(forever(ticks));
    run(2);
    host.object().setActive(false);
    int at = ticks;
    run(3);
    host.object().setActive(true);
    run(3);
    EXPECT_EQ(ticks, at);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(TimingTest, DelayedCallsRunOnScaledTimeAndDieWithTheirOwner) {
    int calls = 0;
    host.callLater(0.5f, [&] { ++calls; }, "hide");
    EXPECT_TRUE(host.isCallPending("hide"));
    engine.time().timeScale = 0;
    run(10);
    EXPECT_EQ(calls, 0);
    engine.time().timeScale = 1;
    run(6);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.isCallPending("hide"));

    // A call still pending when its owner goes never runs.
    host.callLater(0.5f, [&] { ++calls; });
    destroy(host.object());
    run(10);
    EXPECT_EQ(calls, 1);
}

// Unlike routines, delayed calls keep counting while their object is inactive. Five frames make
// 0.5 s, past the 0.3 s delay, so only the cancelled one is missing.
TEST_F(TimingTest, DelayedCallsSurviveDeactivationAndCancelByName) {
    int a = 0, b = 0;
    host.callLater(0.3f, [&] { ++a; }, "a");
    host.callLater(0.3f, [&] { ++b; }, "b");
    host.object().setActive(false);
    host.cancelCall("b");
    run(5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

// Over 1 s from 0 to 10, five frames of 0.1 s bring the real-time tween to 5 while the scaled one
// stays at 0.
TEST_F(TimingTest, RealTimeTweenRunsThroughAPauseScaledOneWaits) {
    float real = 0, scaled = 0;
    bool realDone = false;
    engine.tweens().value(&host, 0, 10, 1.0f).setRealtime().onUpdate([&](float v) { real = v; }).onComplete([&] {
        realDone = true;
    });
    engine.tweens().value(&host, 0, 10, 1.0f).onUpdate([&](float v) { scaled = v; });
    engine.time().timeScale = 0;
    run(5);
    EXPECT_NEAR(real, 5.0f, 1e-4f);
    EXPECT_EQ(scaled, 0.0f);
    run(5);
    EXPECT_TRUE(realDone);
    EXPECT_FLOAT_EQ(real, 10.0f);
}

TEST_F(TimingTest, TweenDiesWithItsTargetAndEasesItsCurve) {
    Color last;
    int updates = 0;
    engine.tweens()
        .color(&host, Color(0, 0, 0, 1), Color(1, 1, 1, 1), 1.0f)
        .setEase(Ease::OutQuad)
        .onUpdateColor([&](Color c) {
            last = c;
            ++updates;
        });
    run(5);
    EXPECT_NEAR(last.r, 0.75f, 1e-4f);  // ease-out: 1 - (1 - 0.5)^2
    destroy(host.object());
    run(5);
    EXPECT_EQ(updates, 6);  // the frame of the destroy call still updates it
    // The sixth update is at 0.6 s: 1 - 0.4^2 = 0.84. A seventh would give 1 - 0.3^2 = 0.91 and
    // fail here.
    EXPECT_LT(last.r, 0.9f);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

// Curves must start at 0 and end at 1, but between the ends the Back curves leave that range, so
// users of easeValue can't assume 0 to 1.
TEST(Easing, EndsAreFixedAndCurvesHaveTheirShape) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InExpo, Ease::OutExpo,
                   Ease::InBack, Ease::OutBack, Ease::OutBounce, Ease::OutElastic}) {
        EXPECT_NEAR(easeValue(e, 0), 0, 1e-3f) << int(e);
        EXPECT_NEAR(easeValue(e, 1), 1, 1e-3f) << int(e);
    }
    EXPECT_LT(easeValue(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(easeValue(Ease::OutQuad, 0.5f), 0.5f);
    EXPECT_NEAR(easeValue(Ease::InOutQuad, 0.5f), 0.5f, 1e-6f);
    EXPECT_LT(easeValue(Ease::InBack, 0.2f), 0.0f);   // pulls back first
    EXPECT_GT(easeValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

// The int range leaves out its upper bound, so range(3, 6) gives 3, 4 or 5, while the float range
// may return both ends. An empty int range such as (5, 5) returns its lower bound.
TEST(RandomTest, RangesStayInsideTheirBoundsAndSeedRepeats) {
    Random a(7);
    bool sawLo = false;
    for (int i = 0; i < 20000; ++i) {
        float v = a.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        int n = a.range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6);
        sawLo |= n == 3;
        float f = a.range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLo);
    EXPECT_EQ(a.range(5, 5), 5);
    Random c(7), d(7);
    EXPECT_EQ(c.value(), d.value());
}

}  // namespace
