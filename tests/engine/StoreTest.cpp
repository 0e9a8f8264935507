/*
 * Exercises the key-value store on real SQLite files, mostly by writing with one KeyValueStore and
 * reading with another, so that the values must have come through the disk. Inner blocks close the
 * first store before the second opens. Failures are provoked with a competing lock, a faulty file
 * system layer and killed child processes, and the tests then check that a save took effect
 * entirely or not at all. The parameterized tests at the end hand the store files it cannot use
 * and follow them to the place they are moved to.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "FaultyVfs.h"
#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// A missing file gives an empty string, not an error, so callers that need the file check for
// that.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever is at p (and its journal files) with a fresh database built by sql.
void makeDatabase(const fs::path& p, const char* sql) {
    // A leftover journal would be taken as belonging to the new database, so it goes together with
    // the main file.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(p.string() + suffix);
    fs::create_directories(p.parent_path());
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the counter keeps the tests of one process
        // apart.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("qf-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // A crashed run with the same process id may have left its folder behind.
        fs::remove_all(dir);
        file = dir / "profile" / "store.db";  // parent folder does not exist yet
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    fs::path file;
};

// A store built without a path starts empty and lives in memory. Reading a missing key must not
// create it, as the hasKey check after the reads shows.
TEST_F(StoreTest, AbsentKeysReadAsTheFallback) {
    KeyValueStore s;
    EXPECT_EQ(s.getInt("missing", 7), 7);
    EXPECT_EQ(s.getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(s.getString("missing", "fb"), "fb");
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_FALSE(s.hasKey("missing"));
    EXPECT_FALSE(s.hasKey(""));
}

TEST_F(StoreTest, EmptyKeyIsAKeyLikeAnyOther) {
    {
        KeyValueStore s(file);
        s.setInt("", 1);
        EXPECT_TRUE(s.hasKey(""));
        EXPECT_EQ(s.getInt("", 5), 1);
        EXPECT_FALSE(s.hasKey(" "));
        ASSERT_TRUE(s.save());
    }
    KeyValueStore again(file);
    EXPECT_EQ(again.getInt("", 5), 1);
}

// There is no conversion between types: even the string 7 reads as the fallback when asked for as
// an int. Setting a key with another type replaces the old value, on disk as well as in memory.
TEST_F(StoreTest, AKeyHoldsOneTypeAndOtherTypesReadAsFallback) {
    {
        KeyValueStore s(file);
        s.setInt("a", 5);
        EXPECT_EQ(s.getFloat("a", -1.0f), -1.0f);
        EXPECT_EQ(s.getString("a", "fb"), "fb");
        s.setFloat("a", 2.5f);  // replaces the int
        EXPECT_EQ(s.getInt("a", -1), -1);
        EXPECT_EQ(s.getFloat("a"), 2.5f);
        s.setString("b", "7");
        EXPECT_EQ(s.getInt("b", -1), -1);
        ASSERT_TRUE(s.save());
    }
    KeyValueStore again(file);
    EXPECT_EQ(again.getInt("a", -1), -1);
    EXPECT_EQ(again.getFloat("a"), 2.5f);
    EXPECT_EQ(again.getInt("b", -1), -1);
    EXPECT_EQ(again.getString("b"), "7");
}

TEST_F(StoreTest, SavedValuesSurviveReopen) {
    // Keys must reach the database as data. Pasted into a statement, this one would end it and
    // drop the table.
    const std::string hostileKey = "x'); DROP TABLE kv; --";
    // The length, 5, is given by hand, because the literal alone would stop at the NUL after the
    // first letter.
    const std::string binary("a\0b\"c", 5);
    {
        KeyValueStore s(file);
        EXPECT_TRUE(s.movedAsidePath().empty());
        // The smallest int. It is written as a subtraction because 2147483648 does not fit an int
        // literal.
        s.setInt("TotalScore", -2147483647 - 1);
        s.setFloat("musicVolume", 0.6f);
        s.setString("LastChestOpen", "638400000000000000");
        s.setInt(hostileKey, 3);
        s.setString(binary, binary);
        // Keys that differ only in letter case are separate entries.
        s.setInt("Case", 1);
        s.setInt("case", 2);
        s.setInt("gone", 9);
        // The key has to be on disk before it is deleted, so that the second save must remove a
        // stored row and not just forget a pending one.
        ASSERT_TRUE(s.save());
        s.deleteKey("gone");
        EXPECT_TRUE(s.hasUnsavedChanges());
        ASSERT_TRUE(s.save());
        EXPECT_FALSE(s.hasUnsavedChanges());
    }
    KeyValueStore again(file);
    EXPECT_TRUE(again.movedAsidePath().empty());
    EXPECT_EQ(again.getInt("TotalScore"), -2147483647 - 1);
    EXPECT_EQ(again.getFloat("musicVolume"), 0.6f);
    EXPECT_EQ(again.getString("LastChestOpen"), "638400000000000000");
    EXPECT_EQ(again.getInt(hostileKey), 3);
    EXPECT_EQ(again.getString(binary), binary);
    EXPECT_EQ(again.getInt("Case"), 1);
    EXPECT_EQ(again.getInt("case"), 2);
    EXPECT_FALSE(again.hasKey("gone"));
    EXPECT_FALSE(again.hasUnsavedChanges());
}

// Destroying a store does not save it: the changed value falls back to the saved one, and the new
// key is gone.
TEST_F(StoreTest, UnsavedChangesAreLostOnReopen) {
    {
        KeyValueStore s(file);
        s.setInt("kept", 1);
        ASSERT_TRUE(s.save());
        s.setInt("kept", 2);
        s.setInt("fresh", 3);
    }
    KeyValueStore again(file);
    EXPECT_EQ(again.getInt("kept"), 1);
    EXPECT_FALSE(again.hasKey("fresh"));
}

// Without a file, save still succeeds and clears the unsaved mark, so callers need no special
// case.
TEST_F(StoreTest, MemoryStoreSavesWithoutTouchingTheDisk) {
    KeyValueStore s;
    s.setInt("k", 1);
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(s.hasUnsavedChanges());
    EXPECT_TRUE(s.path().empty());
    EXPECT_EQ(s.getInt("k"), 1);
}

TEST_F(StoreTest, FailedSaveKeepsChangesPendingUntilItSucceeds) {
    KeyValueStore s(file);
    s.setInt("k", 1);
    ASSERT_TRUE(s.save());

    // Another writer holds the database lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock right away, without changing anything, so the store's
    // own write cannot start.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.setInt("k", 2);
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(s.hasUnsavedChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same object saves again with no new set call, so the failed attempt must have kept the
    // change pending.
    EXPECT_TRUE(s.save());
    KeyValueStore again(file);
    EXPECT_EQ(again.getInt("k"), 2);
}

TEST_F(StoreTest, AWriteFailingInsideTheTransactionFailsTheWholeSave) {
    // The disk fills while a round of changes is written: the change saved before
    // the failing write in the same round must go too. (A schema that refuses a
    // key is not the game's own and never opens for writing.)
    KeyValueStore::OpenOptions options;
    options.vfs = qf::test::faultyVfs();
    {
        // The first value is committed through the normal file system layer, giving the failed
        // save an older state to fall back to.
        KeyValueStore first(file);
        first.setInt("a", 1);
        ASSERT_TRUE(first.save());
    }
    KeyValueStore s(file, options);
    ASSERT_EQ(s.getInt("a"), 1);
    s.setInt("a", 2);
    // About 200 kB of values in the same round as the new value of a, so the round has far more to
    // write than that one change.
    for (int i = 0; i < 2000; ++i) s.setString("b" + std::to_string(i), std::string(100, 'b'));
    qf::test::setDiskFault(qf::test::DiskFault::Full);
    EXPECT_FALSE(s.save());
    qf::test::setDiskFault(qf::test::DiskFault::None);
    EXPECT_TRUE(s.hasUnsavedChanges());
    {
        // A separate store sees only what was committed: the old value of a and none of the new
        // keys, neither the first nor the last.
        KeyValueStore reader(file);
        EXPECT_EQ(reader.getInt("a"), 1);
        EXPECT_FALSE(reader.hasKey("b0"));
        EXPECT_FALSE(reader.hasKey("b1999"));
    }
    // These keys were set but never stored, and are now deleted before the retry. Only a and b0
    // are left from the failed round, and both must still be written.
    for (int i = 1; i < 2000; ++i) s.deleteKey("b" + std::to_string(i));
    EXPECT_TRUE(s.save());
    KeyValueStore again(file);
    EXPECT_EQ(again.getInt("a"), 2);
    EXPECT_EQ(again.getString("b0"), std::string(100, 'b'));
    EXPECT_FALSE(again.hasKey("b1"));
}

// A refused value is reported by the return value and leaves no trace: no new key, no changed
// value, no unsaved mark. A finite value is accepted straight afterwards.
TEST_F(StoreTest, NonFiniteFloatsAreRefusedAndTheKeyKeepsItsValue) {
    KeyValueStore s(file);
    s.setFloat("best", 12.5f);
    ASSERT_TRUE(s.save());
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(s.setFloat("best", bad)) << bad;
        EXPECT_FALSE(s.setFloat("fresh", bad)) << bad;
        EXPECT_FALSE(s.hasUnsavedChanges()) << bad;
    }
    EXPECT_FALSE(s.hasKey("fresh"));
    EXPECT_TRUE(s.setFloat("best", 11.0f));
    ASSERT_TRUE(s.save());
    KeyValueStore again(file);
    EXPECT_EQ(again.getFloat("best"), 11.0f);
}

TEST_F(StoreTest, TheEngineReportsAFailedSaveOnASceneSwitch) {
    Engine engine;
    engine.setStore(std::make_unique<KeyValueStore>(file));
    engine.registerScene(1, "Garage 1", [](Scene&) {});
    int failures = 0;
    // Counts one call for each failed save, whoever asked for it.
    engine.onSaveFailed.add([&] { ++failures; });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine.store().setInt("CurrentLevel", 4);
    EXPECT_FALSE(engine.saveStore());
    EXPECT_EQ(failures, 1);
    // The switch at the end of the frame saves the store by itself. The lock is still held, so the
    // count goes from 1 to 2.
    ASSERT_TRUE(engine.loadScene("Garage 1"));
    engine.advanceFrame(0.016f);
    EXPECT_EQ(failures, 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(engine.saveStore());
    EXPECT_EQ(failures, 2);
}

// A process killed in the middle of saving leaves either the whole previous
// round or the whole new one, never a mix.
TEST_F(StoreTest, CopiesOpeningOneFreshProfileTogetherCanAllSave) {
    // Two copies of the game started at once on a new profile: each must open it
    // for real, not fall back to a session that cannot be saved.
    constexpr int kCopies = 12;
    std::vector<pid_t> children;
    // All children are started before any is waited for, so that their first opens overlap.
    for (int i = 0; i < kCopies; ++i) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The block ends the store's life before _exit, which runs no destructors. _exit also
            // keeps the child from running the test program's own exit handlers.
            bool ok;
            {
                KeyValueStore store(file);
                store.setInt("copy" + std::to_string(i), i + 1);
                ok = store.save() && store.movedAsidePath().empty();
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    int failures = 0;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that was killed by a signal counts as a failure just like one that returned 1.
        failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(failures, 0);
    KeyValueStore after(file);
    // Each copy wrote a key of its own, so all twelve must be there: no save may wipe another's.
    // The values start at 1, since a missing key would read as 0.
    for (int i = 0; i < kCopies; ++i) EXPECT_EQ(after.getInt("copy" + std::to_string(i)), i + 1) << i;
}

TEST_F(StoreTest, KilledWriterNeverLeavesATornProfile) {
    constexpr int kKeys = 200;
    // The attempts share one file, so each child goes on from the round the last one left.
    int lastRound = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            KeyValueStore s(file);
            // Has no end condition: the child leaves through _exit on an error or is killed. It
            // resumes one past the stored round, and a new file reads as 0, so the first round is
            // 1.
            for (int r = s.getInt("k0") + 1;; ++r) {
                for (int i = 0; i < kKeys; ++i) s.setInt("k" + std::to_string(i), r);
                s.setString("label", "round " + std::to_string(r));
                if (!s.save()) _exit(3);
                char b = 1;
                // One byte goes out only after the round has been saved, so each byte the parent
                // reads stands for a committed round.
                if (write(acks[1], &b, 1) != 1) _exit(4);
            }
        }
        // With its own copy of the write end closed, the parent's read returns 0 if the child dies
        // early, instead of blocking.
        close(acks[1]);
        // Let some rounds commit, then kill at a moment that varies per attempt.
        char b;
        for (int seen = 0; seen < 3; ++seen) ASSERT_EQ(read(acks[0], &b, 1), 1);
        // Gives delays of 7, 38 and 69 ms, so the kill can land at different points of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(7 + 31 * attempt));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(acks[0]);
        // Exit codes 3 and 4 mean that the child failed to save or to report. Then nothing was
        // interrupted and the attempt proves nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped on its own";

        KeyValueStore s(file);
        EXPECT_TRUE(s.movedAsidePath().empty());
        int round = s.getInt("k0");
        // Three acknowledged rounds must have survived the kill; later ones may have.
        EXPECT_GE(round, lastRound + 3);
        // Every round writes the same number to all keys, so any key that differs from k0 shows a
        // mix of two rounds. The label checks the same for a string.
        for (int i = 0; i < kKeys; ++i) ASSERT_EQ(s.getInt("k" + std::to_string(i)), round) << "key k" << i;
        EXPECT_EQ(s.getString("label"), "round " + std::to_string(round));
        lastRound = round;
    }
}

// A named way to put a file in the store's place that it cannot use.
struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableStoreTest : public StoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file);
    // Kept to prove later that the moved file is the same byte for byte.
    const std::string original = readAll(file);
    ASSERT_FALSE(original.empty());

    fs::path aside;
    {
        KeyValueStore s(file);
        aside = s.movedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), file.parent_path());
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(aside.filename().string().rfind("store.db.unreadable-", 0), 0u) << aside;
        // Compared inside EXPECT_TRUE so that a failure does not print both binary files.
        EXPECT_TRUE(readAll(aside) == original) << "the moved file changed";
        EXPECT_FALSE(s.hasKey("TotalScore"));
        s.setInt("TotalScore", 100);
        ASSERT_TRUE(s.save());
    }
    {
        // The replacement must be a normal store: it opens again without being moved and holds the
        // saved value.
        KeyValueStore again(file);
        EXPECT_TRUE(again.movedAsidePath().empty());
        EXPECT_EQ(again.getInt("TotalScore"), 100);
    }
    EXPECT_TRUE(readAll(aside) == original) << "the moved file changed";

    // A second bad file within the same second gets a name of its own.
    GetParam().make(file);
    // The bad file has replaced the good store, so this open has to move a file again. The first
    // one must be neither overwritten nor changed by that.
    KeyValueStore third(file);
    ASSERT_FALSE(third.movedAsidePath().empty());
    EXPECT_NE(third.movedAsidePath(), aside);
    EXPECT_TRUE(readAll(aside) == original) << "the moved file changed";
    EXPECT_TRUE(fs::exists(third.movedAsidePath()));
}

// Three degrees of unusable: bytes that are no database, a valid database with other tables, and a
// kv table with the wrong columns. The last one even holds a TotalScore row, which must not be
// taken over.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableStoreTest,
    ::testing::Values(
        UnreadableCase{"RandomBytes",
                       [](const fs::path& p) {
                           // The fixed seed gives the same bytes in every run, so a failure can be
                           // repeated.
                           std::mt19937 gen(1234);
                           std::string bytes(8192, '\0');
                           for (char& c : bytes) c = char(gen());
                           for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(p.string() + suffix);
                           fs::create_directories(p.parent_path());
                           std::ofstream(p, std::ios::binary) << bytes;
                       }},
        UnreadableCase{"ForeignDatabase",
                       [](const fs::path& p) {
                           makeDatabase(p, "CREATE TABLE scores(name TEXT, points INTEGER);"
                                           "INSERT INTO scores VALUES('a', 1);");
                       }},
        UnreadableCase{"WrongColumns",
                       [](const fs::path& p) {
                           makeDatabase(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"
                                           "INSERT INTO kv VALUES('TotalScore', '5');");
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
