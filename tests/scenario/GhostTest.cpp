// The ghost of a level's best ride: recorded by the ride that sets the best,
// kept in the data folder, replayed see-through and without collisions from the
// next ride's start, ending with the recorded time; damaged files give no ghost.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/CountDownTimerScript.h"
#include "models/GhostRecord.h"
#include "models/GhostRide.h"
#include "tests/scenario/CitySession.h"
#include "ui/RideOptions.h"

namespace {

using namespace qf;
using content::GhostRecord;
using content::GhostRide;
namespace fs = std::filesystem;

// Holds the autopilot setting for a scope, since the setting is global. Tests declare it before
// their session, so it is in place when the scene loads and is reset only after the session has
// been destroyed.
struct Pilot {
    explicit Pilot(const char* name) { content::setGameplayAutopilot(name); }
    ~Pilot() { content::setGameplayAutopilot(""); }
};

fs::path ghostFile() { return GhostRecord::path(ParkingMode, 0); }

// Binary mode keeps the bytes exactly as they are on disk. A file that cannot be opened gives an
// empty string and no error.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder may be gone, because SetUp deletes it. The temporary stream is closed at the end of
// its statement, so the bytes are on disk before the next session reads them.
void writeBytes(const fs::path& p, const std::string& b) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << b;
}

GhostRide& ghostRide(test::CitySession& city) {
    auto* g = city.engine.findObjectOfType<GhostRide>();
    EXPECT_NE(g, nullptr);
    return *g;
}

// Rides parking level 1 with the level bot until the completion panel shows; the ride's time.
float rideLevel1(test::CitySession& city, const std::function<void()>& each = {}) {
    CanvasManager& hud = city.hud();
    // The limit of 2400 frames ends a ride that never finishes, and the check after the loop then
    // reports it.
    for (int i = 0; i < 40 * 60 && !test::CitySession::shown(hud.missionCompletePanel); ++i) city.frames(1, each);
    EXPECT_TRUE(test::CitySession::shown(hud.missionCompletePanel));
    return hud.timer->elapsed;
}

class Ghost : public testing::Test {
protected:
    // Deletes the whole folder, so no test sees a ghost left by another. Passing an error code
    // makes a missing folder harmless, where the other overload could throw.
    void SetUp() override {
        std::error_code ec;
        fs::remove_all(ghostFile().parent_path(), ec);
    }
    void TearDown() override { SetUp(); }
};

// The first ride runs in its own block, so its session is closed before the file is read and
// before the second session loads the ghost. The same bot rides both times, which makes the two
// rides comparable.
TEST_F(Ghost, TheBotsBestRideIsKeptAndItsGhostRidesWithItToTheSameEnd) {
    Pilot pilot("level");
    float first = 0;
    {
        test::CitySession city({ParkingMode, 0, 1, 0});
        EXPECT_EQ(ghostRide(city).ghost(), nullptr) << "no ghost before a best";
        first = rideLevel1(city);
    }
    ASSERT_TRUE(fs::exists(ghostFile()));
    std::string why;
    auto record = GhostRecord::decode(bytesOf(ghostFile()), why);
    ASSERT_TRUE(record) << why;
    EXPECT_FLOAT_EQ(record->time, first);
    EXPECT_EQ(record->mode, ParkingMode);
    EXPECT_EQ(record->level, 0);
    EXPECT_GT(record->movingCount(), 4u) << "wheels, fork and rider move";
    // The cast drops the fraction, so a ride that ends between two samples needs only the whole
    // steps.
    EXPECT_GE(record->times.size(), size_t(first / GhostRecord::kStep));

    test::CitySession city({ParkingMode, 0, 1, 0});
    GhostRide& ride = ghostRide(city);
    SceneObject* ghost = ride.ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->activeInHierarchy());
    // See-through, silent and without a body.
    auto renderers = ghost->componentsInChildren<MeshRenderer>();
    ASSERT_GT(renderers.size(), 10u);
    for (auto* r : renderers) {
        EXPECT_EQ(r->material.blend, BlendMode::Transparent);
        EXPECT_LT(r->material.color.a, 0.5f);
        EXPECT_FALSE(r->material.castShadows);
    }
    // These loops accept a ghost whose components were removed as well as one whose components are
    // switched off, since an empty list passes.
    for (auto* c : ghost->componentsInChildren<Collider>()) EXPECT_FALSE(c->enabled());
    for (auto* c : ghost->componentsInChildren<AudioSource>()) EXPECT_FALSE(c->enabled());
    for (auto* c : ghost->componentsInChildren<Light>()) EXPECT_FALSE(c->enabled());

    // It rides where the bike rides, since the bot rides the same: inside the bike it
    // does not touch, so the bike's ride is not changed by it.
    float widest = 0, diff = 0;
    const float second = rideLevel1(city, [&] {
        // Nothing is measured until the ride's clock runs, so the wait at the start does not count
        // towards the widest gap.
        if (!city.hud().timer->isTimeStart) return;
        widest = std::max(widest, glm::length(ghost->transform().position() - city.bike().transform().position()));
        if (ride.hasLiveDifference()) diff = std::max(diff, std::fabs(ride.liveDifference()));
    });
    EXPECT_NEAR(second, first, 1.5f / 60) << "the same ride";
    EXPECT_LT(widest, 0.5f);
    EXPECT_LT(diff, 0.11f);
    // A negative value means the replay has not ended, so this has to hold before the end time can
    // be compared.
    ASSERT_GE(ride.replayEnded(), 0) << "the replay reached its end";
    // The end is noticed on a frame, up to 1/60 s away from the recorded time. The extra 1e-4
    // leaves room for float rounding.
    EXPECT_NEAR(ride.replayEnded(), record->time, 1.0f / 60 + 1e-4f) << "within a frame of the recorded time";
    EXPECT_EQ(test::CitySession::text(city.hud().GhostDiffText), "Ghost +0.0 s");
}

TEST_F(Ghost, TheGhostRidesAheadOfAnIdleBikeAndTheDifferenceGrows) {
    {
        Pilot pilot("level");
        test::CitySession city({ParkingMode, 0, 1, 0});
        rideLevel1(city);
    }
    // The Pilot of the first block must already be gone: its destructor resets the same global
    // setting and would undo this one if it ran later.
    Pilot pilot("idle");
    test::CitySession city({ParkingMode, 0, 1, 0});
    GhostRide& ride = ghostRide(city);
    ASSERT_NE(ride.ghost(), nullptr);
    // The ghost's first position serves as the reference for both, so the bike's small distance
    // also shows that the two start together.
    const Vec3 start = ride.ghost()->transform().position();
    city.seconds(4);
    EXPECT_GT(glm::length(ride.ghost()->transform().position() - start), 15.0f) << "the ghost rides on";
    EXPECT_LT(glm::length(city.bike().transform().position() - start), 2.0f) << "the bike stood";
    ASSERT_TRUE(ride.hasLiveDifference());
    // After four seconds of standing still, the bike must be more than three seconds behind. The
    // plus sign in the text below stands for that lag.
    EXPECT_GT(ride.liveDifference(), 3.0f);
    const Text* live = city.hud().GhostLiveText.get();
    ASSERT_TRUE(live && live->object().activeInHierarchy());
    EXPECT_EQ(live->text.front(), '+') << live->text;
}

TEST_F(Ghost, TheGhostSettingOffShowsNone) {
    {
        Pilot pilot("level");
        test::CitySession city({ParkingMode, 0, 1, 0});
        rideLevel1(city);
    }
    // A ghost file exists from the ride above, so the setting alone can be the reason that none is
    // shown.
    test::CitySession city({ParkingMode, 0, 1, 0}, [] { RideOptions::setGhost(false); });
    city.frames(2);
    EXPECT_EQ(ghostRide(city).ghost(), nullptr);
    RideOptions::setGhost(true);
}

TEST_F(Ghost, DamagedTruncatedOrForeignFilesGiveNoGhostAndAreReplacedByTheNextBest) {
    {
        Pilot pilot("level");
        test::CitySession city({ParkingMode, 0, 1, 0});
        rideLevel1(city);
    }
    const std::string good = bytesOf(ghostFile());
    std::string why;
    ASSERT_TRUE(GhostRecord::decode(good, why)) << why;
    auto flipped = [&](size_t at) {
        std::string b = good;
        // Exclusive-or with 0x40 turns over one bit, so the byte always changes while the length
        // of the file stays the same.
        b[at] = char(b[at] ^ 0x40);
        return b;
    };
    auto versioned = [&] {
        std::string b = good;
        // Only this byte differs from the good file, and the expected message names version 2 and
        // not damage, so the decoder must tell the two apart.
        b[8] = 2;
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a ghost file"},
        {"foreign", "PNG\x89 not a ghost at all, just some bytes", "not a ghost file"},
        {"truncated", good.substr(0, good.size() / 2), "damaged or cut short"},
        {"a header only", good.substr(0, 14), "cut short"},
        {"a byte flipped", flipped(good.size() / 2), "damaged"},
        {"another version", versioned(), "version 2"},
    };
    // Each case is tried twice: decoded directly for the exact reason, then put on disk and met by
    // a whole session, which must go on without a ghost.
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(GhostRecord::decode(c.bytes, reason)) << c.what;
        EXPECT_NE(reason.find(c.says), std::string::npos) << c.what << ": " << reason;

        writeBytes(ghostFile(), c.bytes);
        // Capturing starts before the session is built, so messages written during the load are
        // included.
        testing::internal::CaptureStderr();
        {
            test::CitySession city({ParkingMode, 0, 1, 0});
            city.frames(2);
            EXPECT_EQ(ghostRide(city).ghost(), nullptr) << c.what;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("no ghost for this level: " + ghostFile().string()), std::string::npos) << c.what << ": " << err;
        size_t lines = 0;
        for (char ch : err) lines += ch == '\n';
        // One bad file must give exactly one line, so a message repeated on later frames would
        // fail.
        EXPECT_EQ(lines, 1u) << err;
    }
    // Another level's ghost under this level's name.
    writeBytes(GhostRecord::path(ParkingMode, 3), good);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GhostRecord::load(ParkingMode, 3));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("mode 1 level 0"), std::string::npos);

    // The next best ride keeps a whole ghost in place of the damaged one.
    writeBytes(ghostFile(), good.substr(0, 100));
    {
        Pilot pilot("level");
        // A best of 30 is stored before the start, so the file is replaced because the bot beats
        // an existing time and not because there was none.
        test::CitySession city({ParkingMode, 0, 1, 0}, [&] { city.engine.store().setFloat("Best1_0", 30); });
        rideLevel1(city);
    }
    EXPECT_TRUE(GhostRecord::decode(bytesOf(ghostFile()), why)) << why;
}

}  // namespace
