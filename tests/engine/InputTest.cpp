/*
 * Feeds key, pad and pointer events into an Input, calls update with a frame time, and reads the
 * resulting state back. Events gather between updates, and an update turns them into held keys,
 * one-frame edges, smoothed axes and pointer phases. Each test builds its own Input, so nothing
 * carries over between them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Input.h"

using namespace qf;

namespace {

TEST(InputTest, KeyEdgesLastOneFrameAndATapBetweenFramesStillCounts) {
    Input in;
    in.setKey(Key::PageUp, true);
    in.update(0.016f);
    EXPECT_TRUE(in.key(Key::PageUp));
    EXPECT_TRUE(in.keyDown(Key::PageUp));
    in.update(0.016f);
    EXPECT_TRUE(in.key(Key::PageUp));
    EXPECT_FALSE(in.keyDown(Key::PageUp));
    in.setKey(Key::PageUp, false);
    in.update(0.016f);
    EXPECT_TRUE(in.keyUp(Key::PageUp));
    EXPECT_FALSE(in.key(Key::PageUp));

    // Held state is the same before and after this update, so comparing the two would miss the
    // tap. The edges have to be recorded as the events arrive.
    in.setKey(Key::C, true);
    in.setKey(Key::C, false);
    in.update(0.016f);
    EXPECT_TRUE(in.keyDown(Key::C));
    EXPECT_TRUE(in.keyUp(Key::C));
}

TEST(InputTest, AxesSmoothTowardsKeysAndRawReadsAtOnce) {
    Input in;
    in.setKey(Key::D, true);
    in.update(0.1f);
    EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 1);
    // A held key moves the axis by 3 per second, so 0.1 s gives 0.3. Ten more updates would reach
    // 3.3, and the value stops at 1.
    EXPECT_NEAR(in.axis("Horizontal"), 0.3f, 1e-5f);
    for (int i = 0; i < 10; ++i) in.update(0.1f);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1);
    in.setKey(Key::D, false);
    in.setKey(Key::Left, true);
    // Moving at the usual rate would leave the axis at 1 - 0.3 = 0.7, still pointing right.
    in.update(0.1f);
    EXPECT_LT(in.axis("Horizontal"), 0);  // reversing snaps through zero
    in.setKey(Key::Left, false);
    in.setPadAxis(PadAxis::LeftY, 0.6f);
    in.update(0.1f);
    // A stick value is taken over whole in one update, where a key would have moved the axis by
    // only 0.3.
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.6f);
    EXPECT_EQ(in.axis("Nope"), 0);
    in.setKey(Key::Space, true);
    in.update(0.1f);
    EXPECT_TRUE(in.button("Jump"));
    EXPECT_TRUE(in.buttonDown("Jump"));
}

TEST(InputTest, PointersGoThroughTheirPhases) {
    Input in;
    in.pointerMove(0, {5, 5});  // hovering is not a pointer
    in.update(0.016f);
    EXPECT_EQ(in.pointerCount(), 0);
    in.pointerDown(0, {10, 10});
    in.update(0.016f);
    ASSERT_EQ(in.pointerCount(), 1);
    EXPECT_EQ(in.pointers()[0].phase, PointerPhase::Began);
    in.pointerMove(0, {15, 12});
    in.update(0.016f);
    EXPECT_EQ(in.pointers()[0].phase, PointerPhase::Moved);
    EXPECT_EQ(in.pointers()[0].deltaPosition, Vec2(5, 2));
    in.update(0.016f);
    EXPECT_EQ(in.pointers()[0].phase, PointerPhase::Stationary);
    in.pointerUp(0, {15, 12});
    // An ended pointer stays listed for one update so that readers can see the Ended phase, and
    // the next update removes it.
    in.update(0.016f);
    EXPECT_EQ(in.pointers()[0].phase, PointerPhase::Ended);
    in.update(0.016f);
    EXPECT_EQ(in.pointerCount(), 0);

    // A tap inside one frame begins, then ends on the next.
    in.pointerDown(3, {1, 1});
    in.pointerUp(3, {1, 1});
    in.update(0.016f);
    ASSERT_EQ(in.pointerCount(), 1);
    EXPECT_EQ(in.pointers()[0].phase, PointerPhase::Began);
    // No event arrives here: a pointer has a single phase, so the release waits one update behind
    // Began.
    in.update(0.016f);
    EXPECT_EQ(in.pointers()[0].phase, PointerPhase::Ended);
}

TEST(InputTest, ANonFinitePadAxisIsStoppedAndTheAxisComesBackToRest) {
    Input in;
    in.setPadAxis(PadAxis::LeftX, 0.8f);
    in.update(0.1f);
    ASSERT_FLOAT_EQ(in.axis("Horizontal"), 0.8f);
    // Debug builds stop at the call; release builds read it as a centred stick.
    EXPECT_DEBUG_DEATH(in.setPadAxis(PadAxis::LeftX, std::numeric_limits<float>::quiet_NaN()), "non-finite");
    // A debug death test runs the call in a child process, so this Input still holds 0.8 there.
    // Setting zero brings both build kinds to the same state.
    in.setPadAxis(PadAxis::LeftX, 0);
    for (int i = 0; i < 10; ++i) in.update(0.1f);
    // A NaN that got into the smoothing would stay NaN through any later arithmetic and fail this
    // comparison.
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
}

}  // namespace
