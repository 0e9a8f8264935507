#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/ClipMaker.h"

using namespace qf;

namespace {

// A clip made later whose maker counts its calls and, when gated, waits for the gate
// on the maker's thread. Made on the test's own thread (a fault) it does not wait, so
// the fault shows as a failure rather than a hung test.
struct SlowClip {
    std::promise<void> started;
    std::shared_future<void> gate;
    int made = 0;
    AudioClipPtr clip;
    const std::thread::id test = std::this_thread::get_id();

    explicit SlowClip(std::string name, std::shared_future<void> gateOrNone = {}) : gate(std::move(gateOrNone)) {
        clip = std::make_shared<const AudioClip>(name, 441, false, [this, name] {
            ++made;
            started.set_value();
            if (gate.valid() && std::this_thread::get_id() != test) gate.wait();
            return AudioClip(name, std::vector<float>(441, 0.5f), false);
        });
    }
};

std::vector<std::string> names(const std::vector<ClipMaker::Made>& made) {
    std::vector<std::string> out;
    for (const ClipMaker::Made& m : made) out.push_back(m.clip->name());
    return out;
}

TEST(ClipMakerTest, ClipsWaitedForGoBeforeThoseAskedAheadAndNoneIsMadeTwice) {
    std::promise<void> open;
    SlowClip a("a", open.get_future().share()), b("b"), c("c");
    ClipMaker maker;
    maker.request(a.clip, false);
    a.started.get_future().wait();  // a is in hand; the rest queue behind it
    maker.request(b.clip, false);
    maker.request(c.clip, true);
    maker.request(b.clip, false);
    maker.request(a.clip, true);
    open.set_value();
    maker.waitIdle();
    const std::vector<ClipMaker::Made> made = maker.takeMade();
    EXPECT_EQ(names(made), (std::vector<std::string>{"a", "c", "b"}));
    for (const SlowClip* s : {&a, &b, &c}) EXPECT_EQ(s->made, 1) << s->clip->name();
    ASSERT_EQ(made[0].pcm.size(), 441u);
    EXPECT_EQ(made[0].pcm[0], 16384);
    EXPECT_TRUE(maker.takeMade().empty()) << "each is handed over once";

    // Asked ahead, then wanted: it jumps the queue.
    std::promise<void> open2;
    SlowClip d("d", open2.get_future().share()), e("e"), f("f");
    maker.request(d.clip, false);
    d.started.get_future().wait();
    maker.request(e.clip, false);
    maker.request(f.clip, false);
    maker.request(f.clip, true);
    open2.set_value();
    maker.waitIdle();
    EXPECT_EQ(names(maker.takeMade()), (std::vector<std::string>{"d", "f", "e"}));
}

TEST(ClipMakerTest, StoppingFinishesTheClipInHandAndDropsTheRest) {
    std::promise<void> open;
    SlowClip a("a", open.get_future().share()), b("b"), c("c");
    std::optional<ClipMaker> maker(std::in_place);
    maker->request(a.clip, true);
    maker->request(b.clip, true);
    maker->request(c.clip, false);
    a.started.get_future().wait();
    maker->stop();
    maker->request(c.clip, true);  // too late: refused
    open.set_value();
    maker.reset();  // joins the thread
    EXPECT_EQ(a.made, 1);
    EXPECT_TRUE(a.clip->samplesMade());
    EXPECT_EQ(b.made, 0);
    EXPECT_EQ(c.made, 0);
    EXPECT_FALSE(b.clip->samplesMade());
}

TEST(ClipMakerTest, PcmIsClampedToFullScale) {
    const AudioClip clip("loud", {0.0f, 0.5f, -0.5f, 1.0f, 1.5f, -1.0f, -2.0f}, false);
    EXPECT_EQ(ClipMaker::pcm(clip), (std::vector<int16_t>{0, 16384, -16384, 32767, 32767, -32767, -32767}));
}

}  // namespace
