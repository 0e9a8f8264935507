/*
 * Tests the game's synthesised sounds: that loops join without a click, that one-shots begin and
 * end near silence, and that the library's clips match what their makers produce. The seamless
 * helper judges a loop by its own samples, and the first test proves that helper on sine waves
 * before the next one relies on it for the library. Other tests cover clips whose samples are made
 * on first use, repeatable synthesis and lookup by surface name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"

using namespace qf;

namespace {

// A loop is seamless when stepping from the last sample to the first is no bigger a
// jump, and no sharper a bend, than any step inside the clip. (Noise loops make the
// seam one more draw of the same noise, so only the maximum is a fair bound.)
::testing::AssertionResult seamless(const std::vector<float>& s) {
    const size_t n = s.size();
    // With fewer than four samples the loop below would have no inner step to take a limit from.
    if (n < 4) return ::testing::AssertionFailure() << "too short";
    // Wraps the index so that -1 is the last sample and n the first. The length is added before
    // the remainder because % keeps a negative sign in C++.
    auto at = [&](long i) { return s[size_t((i + long(n)) % long(n))]; };
    auto jump = [&](long i) { return std::fabs(at(i + 1) - at(i)); };
    auto bend = [&](long i) { return std::fabs(at(i - 1) - 2 * at(i) + at(i + 1)); };
    float jumpLimit = 0, bendLimit = 0;
    // Running from 1 to n - 3 keeps all the samples read inside the clip, so the seam cannot raise
    // its own limit.
    for (long i = 1; i + 2 < long(n); ++i) {
        jumpLimit = std::max(jumpLimit, jump(i));
        bendLimit = std::max(bendLimit, bend(i));
    }
    const float seamJump = jump(long(n) - 1);
    // Two bends straddle the seam, one centred on the last sample and one on the first, and the
    // sharper one counts.
    const float seamBend = std::max(bend(long(n) - 1), bend(0));
    if (seamJump <= jumpLimit && seamBend <= bendLimit) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "seam jump " << seamJump << " (inside " << jumpLimit
                                         << "), seam bend " << seamBend << " (inside " << bendLimit << ")";
}

// The wave closes on itself only when hz times seconds is a whole number of cycles.
std::vector<float> sine(float hz, float seconds) {
    std::vector<float> s(size_t(seconds * AudioClip::kSampleRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = std::sin(6.2831853f * hz * float(i) / AudioClip::kSampleRate);
    return s;
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(ClipSynthTest, TheSeamCheckCatchesALoopThatStopsMidCycle) {
    EXPECT_TRUE(seamless(sine(440.0f, 1.0f)));
    // A quarter cycle over, the wave stops near 1 and restarts at 0, a far bigger jump than the
    // roughly 0.06 between neighbouring samples.
    EXPECT_FALSE(seamless(sine(440.25f, 1.0f)));
    // Half a cycle over, the wave ends near 0, so the jump looks normal. The slope flips from
    // falling to rising, and only the bend check catches that.
    EXPECT_FALSE(seamless(sine(440.5f, 1.0f)));
}

TEST(ClipSynthTest, EveryClipIsThereAudibleAndLoopsOrFadesCleanly) {
    const std::set<std::string> loops = {"engineIdle", "engineLow",  "engineHigh",    "nitro",       "sirenWail",
                                         "sirenYelp",  "skidStreet", "skidDirt",      "skidGrass",   "rollingStreet",
                                         "rollingDirt", "rollingGrass", "menuMusic"};
    const std::set<std::string> oneShots = {"gearChange", "crash", "buttonClick", "coinPickup", "winFanfare1",
                                            "winFanfare2"};
    std::set<std::string> all(loops);
    all.insert(oneShots.begin(), oneShots.end());
    // Compared as sets, so order is ignored, but a clip added to or removed from the library must
    // also be changed in the lists above.
    EXPECT_EQ(std::set<std::string>(ClipLibrary::names().begin(), ClipLibrary::names().end()), all);

    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = ClipLibrary::get(name);
        // An assertion rather than an expectation, because the lines below dereference the clip.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 10.0f);
        const auto& s = clip->samples();
        EXPECT_GT(peak(s), 0.3f);
        EXPECT_LE(peak(s), 1.0f);
        EXPECT_EQ(clip->loopsCleanly(), loops.count(name) == 1);
        if (clip->loopsCleanly()) {
            EXPECT_TRUE(seamless(s));
        } else {
            // A one-shot that started or stopped away from zero would click.
            EXPECT_LT(std::fabs(s.front()), 1e-3f);
            EXPECT_LT(std::fabs(s.back()), 1e-3f);
        }
    }
}

// The library promises each clip's length (and whether it loops) before making its
// samples; the samples, once made, are the maker's own and fill that length exactly.
TEST(ClipSynthTest, TheLibrarysPromisedLengthsAreTheClipsOwn) {
    for (const std::string& name : ClipLibrary::names()) {
        SCOPED_TRACE(name);
        const AudioClip made = ClipLibrary::make(name);
        AudioClipPtr clip = ClipLibrary::get(name);
        // Count and loop flag are compared before samples() is called here, so they need not wait
        // for the samples.
        EXPECT_EQ(clip->sampleCount(), made.sampleCount());
        EXPECT_EQ(clip->loopsCleanly(), made.loopsCleanly());
        EXPECT_EQ(clip->samples(), made.samples());
        EXPECT_TRUE(clip->samplesMade());
    }
}

TEST(ClipSynthTest, AClipMadeOnFirstUseMakesItsSamplesOnceWhenAskedAndKeepsItsLength) {
    int made = 0;
    const AudioClip clip("tone", 4410, true, [&made] {
        ++made;
        // The maker returns 410 samples fewer than the 4410 promised, and the clip fills the gap
        // with zeros: index 3999 is the last made sample and 4000 the first silent one.
        return AudioClip("tone", std::vector<float>(4000, 0.5f), true);  // shorter than promised
    });
    EXPECT_FLOAT_EQ(clip.length(), 0.1f);
    EXPECT_EQ(clip.sampleCount(), 4410u);
    EXPECT_FALSE(clip.samplesMade());
    EXPECT_EQ(made, 0);
    // The first call to samples() runs the maker; the later calls reuse its result, so the count
    // ends at 1.
    ASSERT_EQ(clip.samples().size(), 4410u) << "the promised length holds";
    EXPECT_EQ(clip.samples()[3999], 0.5f);
    EXPECT_EQ(clip.samples()[4000], 0.0f);
    EXPECT_TRUE(clip.samplesMade());
    EXPECT_EQ(made, 1);
}

TEST(ClipSynthTest, SynthesisIsRepeatable) {
    EXPECT_EQ(ClipSynth::skid(ClipSynth::Surface::Dirt).samples(),
              ClipSynth::skid(ClipSynth::Surface::Dirt).samples());
    EXPECT_EQ(ClipSynth::crash().samples(), ClipSynth::crash().samples());
    // Guards against the surface argument being ignored, which the equality checks above would not
    // notice.
    EXPECT_NE(ClipSynth::rolling(ClipSynth::Surface::Dirt).samples(),
              ClipSynth::rolling(ClipSynth::Surface::Grass).samples());
}

TEST(ClipSynthTest, SurfaceClipsAreFoundBySurfaceName) {
    // These compare pointers, so both lookups must hand back the very same clip object.
    EXPECT_EQ(ClipLibrary::skid("dirt"), ClipLibrary::get("skidDirt"));
    EXPECT_EQ(ClipLibrary::rolling("grass"), ClipLibrary::get("rollingGrass"));
    // An unknown name gives null rather than an exception or a substitute clip.
    EXPECT_EQ(ClipLibrary::skid("ice"), nullptr);
    EXPECT_EQ(ClipLibrary::get("noSuchClip"), nullptr);
}

}  // namespace
