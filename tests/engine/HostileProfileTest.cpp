/*
 * Checks that the profile store keeps the player's values, or says why it cannot save, when the
 * profile is altered, damaged, cut short, locked or on a failing disk. Typically a test writes a
 * good profile through KeyValueStore, changes the file with raw SQLite or plain file writes, opens
 * it again, and compares the values, the player's message and the bytes of the file kept aside.
 * Disk faults come from the VFS returned by faultyVfs. That fault is global to the process, so a
 * test that sets one must put it back to None before the next test runs.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "FaultyVfs.h"
#include "engine/store/KeyValueStore.h"

using namespace qf;
using qf::test::DiskFault;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A failed assertion here returns from this helper alone; the calling test goes on with the
// failure recorded.
void run(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
}

// A profile holding the player's values, written as the game writes it, then
// changed by sql.
void makeProfile(const fs::path& p, const std::string& sql) {
    {
        // The inner scope destroys the store before raw SQLite opens the same file to apply the
        // changes.
        KeyValueStore s(p);
        s.setInt("TotalScore", 1234);
        s.setFloat("musicVolume", 0.6f);
        s.setString("LastChestOpen", "638400000000000000");
        ASSERT_TRUE(s.save());
    }
    if (sql.empty()) return;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    run(db, sql);
    sqlite3_close(db);
}

void expectPlayerValues(const KeyValueStore& s) {
    EXPECT_EQ(s.getInt("TotalScore"), 1234);
    // Exact comparison works because a float survives being widened to a double and narrowed
    // again.
    EXPECT_EQ(s.getFloat("musicVolume"), 0.6f);
    EXPECT_EQ(s.getString("LastChestOpen"), "638400000000000000");
}

// Runs forever (until the statement budget stops it) once it fires.
constexpr const char* kEndlessTrigger =
    "CREATE TRIGGER forever BEFORE INSERT ON kv BEGIN"
    " SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c);"
    " END;";

// Rebuilds kv with the game's columns plus `extra` (a column or a constraint),
// `options` after the closing parenthesis, and `ival` declared as given.
std::string withTable(const std::string& extra, const std::string& options = "",
                      const std::string& ival = "ival INTEGER") {
    // The rows wait in old while kv is rebuilt. Columns are named in the INSERT that brings them
    // back, because a generated column in extra cannot be assigned. For example, withTable("", "
    // STRICT") ends the new definition with "sval TEXT) STRICT;".
    return "CREATE TABLE old AS SELECT * FROM kv; DROP TABLE kv;"
           " CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, " +
           ival + ", fval REAL, sval TEXT" + (extra.empty() ? "" : ", " + extra) + ")" + options +
           "; INSERT INTO kv(key, type, ival, fval, sval) SELECT key, type, ival, fval, sval FROM old; DROP TABLE old;";
}

// One way to spoil a profile and what the store must make of it. Each row expects either a profile
// moved aside or a cause that blocks writing, not both.
struct HostileCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string sql;             // applied to a good profile
    DiskFault fault;             // while the store opens and first saves
    bool rollbackJournalLocked;  // another program holds an exclusive lock
    bool movedAside;             // the file is kept aside and a repaired profile starts
    const char* message;         // what the player is told
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileProfileTest : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates test programs running side by side, the counter the tests
        // within one. The folder is not created here: the store has to do that when makeProfile
        // saves into it.
        dir = fs::temp_directory_path() / ("qf-hostile-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        file = dir / "profile.db";
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before it lifts its fault, so the reset is repeated here
        // for the tests that follow.
        qf::test::setDiskFault(DiskFault::None);
        fs::remove_all(dir);
    }
    fs::path dir, file;
};

TEST_P(HostileProfileTest, KeepsThePlayersValuesAndSaysWhy) {
    const HostileCase& c = GetParam();
    makeProfile(file, c.sql);
    sqlite3* holder = nullptr;
    if (c.rollbackJournalLocked) {
        // The lock is taken through the default VFS, outside the reach of the injected faults.
        ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
        // Under write-ahead logging an exclusive transaction still lets others read. With a
        // rollback journal it shuts out readers as well, which is the harder case wanted here.
        run(holder, "PRAGMA journal_mode=DELETE");
        run(holder, "BEGIN EXCLUSIVE");
    }
    // Taken after the holder's change of journal mode, which rewrites part of the file, and before
    // the store under test opens it. Any later difference is then the store's doing.
    const std::string original = readAll(file);

    KeyValueStore::OpenOptions options;
    options.vfs = qf::test::faultyVfs();
    options.lockWaitMs = 300;
    qf::test::setDiskFault(c.fault);
    auto started = std::chrono::steady_clock::now();
    KeyValueStore s(file, options);
    s.setInt("bikePurchased3", 1);
    bool saved = s.save();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The query in kEndlessTrigger has no end of its own. makeProfile adds that trigger after its
    // own inserts, so the first insert to fire it would be one made by this store.
    EXPECT_LT(seconds, 8.0) << "opening and saving must not hang";

    // Holds in all cases, even while another connection has the exclusive lock: not being able to
    // save must not cost the player what was there.
    expectPlayerValues(s);
    EXPECT_NE(s.playerMessage().find(c.message), std::string::npos) << s.playerMessage();
    if (c.movedAside) {
        ASSERT_FALSE(s.movedAsidePath().empty());
        // Comparing inside EXPECT_TRUE keeps two whole binary files out of the failure output.
        EXPECT_TRUE(readAll(s.movedAsidePath()) == original) << "the original changed";
        EXPECT_TRUE(saved);
        EXPECT_TRUE(s.canSave());
    } else {
        EXPECT_TRUE(s.movedAsidePath().empty());
        // Decides both expectations below: save returns false and canSave agrees as long as the
        // fault or the lock lasts.
        const bool cannotWrite = c.fault != DiskFault::None || c.rollbackJournalLocked;
        EXPECT_EQ(saved, !cannotWrite);
        EXPECT_EQ(s.canSave(), !cannotWrite);
        if (cannotWrite) {
            // Compares the main file only; a journal beside it is not looked at.
            EXPECT_TRUE(readAll(file) == original) << "the profile was written over";
        }
    }

    // The fault passes: the next save writes everything of the session.
    qf::test::setDiskFault(DiskFault::None);
    if (holder) {
        // Ends the exclusive transaction, so the save below can get its lock.
        run(holder, "ROLLBACK");
        sqlite3_close(holder);
    }
    // The value 1300 tells a repaired table from the altered one. The CheckConstraint case allows
    // 1234 but refuses 1300, since its limit is 1250. In the HiddenGeneratedColumn case it would
    // store a blob of 1300 * 1000 = 1,300,000 bytes, above the 1,048,576 allowed below.
    s.setInt("TotalScore", 1300);
    // The same store object has to recover without being reopened, and bikePurchased3, set while
    // saving may have been impossible, must reach the file as well.
    EXPECT_TRUE(s.save());
    EXPECT_TRUE(s.canSave());
    std::error_code ec;
    // If there is no -wal file, the overload taking ec returns the largest uintmax_t. The unsigned
    // sum then wraps to one less than the profile's size, for example 12288 becomes 12287, and the
    // limit still means the same.
    EXPECT_LT(fs::file_size(file) + fs::file_size(file.string() + "-wal", ec), 1u << 20) << "a save blew up the file";
    // Opened with default options, so it uses the default VFS. An empty message and no second move
    // show that the repair was complete.
    KeyValueStore again(file);
    EXPECT_TRUE(again.movedAsidePath().empty());
    EXPECT_EQ(again.getInt("TotalScore"), 1300);
    EXPECT_EQ(again.getInt("bikePurchased3"), 1);
    EXPECT_EQ(again.getString("LastChestOpen"), "638400000000000000");
    EXPECT_EQ(again.playerMessage(), "");
}

// Rows with SQL change the schema and expect the file to be moved aside. Rows with an empty string
// leave the profile good and expect it to stay in place, with the exact reason for the failed
// save.
INSTANTIATE_TEST_SUITE_P(
    Profiles, HostileProfileTest,
    ::testing::Values(
        HostileCase{"Trigger", kEndlessTrigger, DiskFault::None, false, true, "repaired"},
        HostileCase{"View", "CREATE VIEW scores AS SELECT key FROM kv", DiskFault::None, false, true, "repaired"},
        HostileCase{"ExtraTable", "CREATE TABLE extra(x); INSERT INTO extra VALUES(1)", DiskFault::None, false,
                    true, "repaired"},
        // Only the game's own schema, as SQLite keeps it, is written to: anything else
        // (a column, a constraint, a generated column table_info does not list) is
        // salvaged into a fresh profile.
        HostileCase{"ExtraColumn", "ALTER TABLE kv ADD COLUMN note TEXT; UPDATE kv SET note = 'newer'",
                    DiskFault::None, false, true, "repaired"},
        HostileCase{"HiddenGeneratedColumn",
                    withTable("g BLOB GENERATED ALWAYS AS (zeroblob(coalesce(ival, 0) * 1000)) STORED"),
                    DiskFault::None, false, true, "repaired"},
        HostileCase{"VirtualGeneratedColumn", withTable("g INTEGER GENERATED ALWAYS AS (ival * 2) VIRTUAL"),
                    DiskFault::None, false, true, "repaired"},
        HostileCase{"CheckConstraint", withTable("CHECK(coalesce(ival, 0) < 1250)"), DiskFault::None, false, true,
                    "repaired"},
        HostileCase{"StrictTable", withTable("", " STRICT"), DiskFault::None, false, true, "repaired"},
        HostileCase{"ColumnDefault", withTable("", "", "ival INTEGER DEFAULT 99"), DiskFault::None, false, true,
                    "repaired"},
        HostileCase{"ReadOnlyFolder", "", DiskFault::ReadOnlyFolder, false, false,
                    "Progress cannot be saved: the data folder is not writable (Permission denied)."},
        HostileCase{"ReadOnlyFile", "", DiskFault::ReadOnlyFile, false, false,
                    "Progress cannot be saved: the profile is read-only."},
        HostileCase{"DiskFull", "", DiskFault::Full, false, false, "Progress cannot be saved: the disk is full."},
        HostileCase{"ExclusiveLock", "", DiskFault::None, true, false,
                    "Progress cannot be saved: another program is using the profile."}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives a test an empty folder of its own. The name holds only the process id, so tests in one
// process reuse it in turn and SetUp clears what is left. Unlike the fixture above it creates the
// folder, because some tests write files or change into it before a store exists.
class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qf-profile-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ProfileFileTest, ADamagedPageLosesOnlyTheRowsOnIt) {
    const fs::path file = dir / "profile.db";
    constexpr int kRows = 3000;
    const std::string filler(200, 'x');
    {
        KeyValueStore s(file);
        for (int i = 0; i < kRows; ++i) s.setString("row" + std::to_string(i), filler + std::to_string(i));
        ASSERT_TRUE(s.save());
    }
    // Overwrite one leaf page of the table in the middle of the file.
    long page = 0, pageSize = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // dbstat lists a row per page of the database; SQLite has it only when built with that
        // option. The OFFSET picks the middle leaf: with 150 leaves it skips 75 and returns the
        // 76th.
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT pageno, pgsize FROM dbstat WHERE name = 'kv' AND pagetype = 'leaf'"
                                     " ORDER BY pageno LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat"
                                     " WHERE name = 'kv' AND pagetype = 'leaf')",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        page = sqlite3_column_int(st, 0);
        pageSize = sqlite3_column_int(st, 1);
        // sqlite3_close refuses to close while a statement is open, and the connection must be
        // gone before the file is changed beneath it.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 1, so page 3 of 4096 bytes starts at 2 * 4096 = 8192 and writing begins
        // at 8195. The first three bytes, with the page's type, survive, so it still looks like a
        // table leaf with ruined contents.
        f.seekp((page - 1) * pageSize + 3);
        f << std::string(size_t(pageSize / 2), char(0xA5));
    }
    const std::string original = readAll(file);

    KeyValueStore s(file);
    ASSERT_FALSE(s.movedAsidePath().empty());
    EXPECT_TRUE(readAll(s.movedAsidePath()) == original);
    EXPECT_NE(s.playerMessage().find("repaired"), std::string::npos) << s.playerMessage();
    EXPECT_EQ(s.getString("row0"), filler + "0");
    EXPECT_EQ(s.getString("row" + std::to_string(kRows - 1)), filler + std::to_string(kRows - 1));
    // More than 2700 of the 3000 rows must come back. The upper limit proves that the damage hit
    // real rows: a count of 3000 would mean the test had spoiled nothing.
    EXPECT_GT(s.salvagedCount(), size_t(kRows * 9 / 10));
    EXPECT_LT(s.salvagedCount(), size_t(kRows));

    // The file at the old path is now the repaired one and must open without another repair.
    KeyValueStore again(file);
    EXPECT_TRUE(again.movedAsidePath().empty());
    EXPECT_EQ(again.getString("row0"), filler + "0");
}

TEST_F(ProfileFileTest, AnUnreadableFileIsResetAndTheReasonShown) {
    const fs::path file = dir / "profile.db";
    // The temporary stream closes at the end of this statement, so all 5000 bytes are on disk
    // before the store opens them. They lack SQLite's file header, so there is nothing to salvage.
    std::ofstream(file) << std::string(5000, 'q');
    KeyValueStore s(file);
    ASSERT_FALSE(s.movedAsidePath().empty());
    EXPECT_EQ(s.salvagedCount(), 0u);
    EXPECT_NE(s.playerMessage().find("progress starts afresh"), std::string::npos) << s.playerMessage();
}

TEST_F(ProfileFileTest, AFolderNamedLikeAUriIsAPlainFolder) {
    const fs::path before = fs::current_path();
    // The path has to be relative to begin with "file:", which SQLite can take for a URI; an
    // absolute path would hide the problem.
    fs::current_path(dir);
    {
        // The scope ends the store while its relative path still resolves in this folder.
        KeyValueStore s(fs::path("file:data") / "profile.db");
        s.setInt("TotalScore", 7);
        EXPECT_TRUE(s.save());
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir / "file:data" / "profile.db"));
    // Read as a URI, the name would lose its "file:" and the profile would land in data.
    EXPECT_FALSE(fs::exists(dir / "data"));
    KeyValueStore again(dir / "file:data" / "profile.db");
    EXPECT_EQ(again.getInt("TotalScore"), 7);
}

TEST_F(ProfileFileTest, AStoreWithoutAProfileCannotSave) {
    // The reason given here is set into the player's message below. Values still work in memory,
    // although nothing can be written.
    auto s = KeyValueStore::unavailable("the data folder is a file");
    s->setInt("TotalScore", 5);
    EXPECT_FALSE(s->save());
    EXPECT_FALSE(s->canSave());
    EXPECT_EQ(s->getInt("TotalScore"), 5);
    EXPECT_EQ(s->playerMessage(), "Progress cannot be saved: the data folder is a file.");
}

// A number as it may lie in the table and what the store must return for it.
struct StoredNumber {
    const char* name;
    const char* row;  // the values after the key: type, ival, fval, sval
    bool isInt;
    // A double holds both int limits and the largest float exactly. It is ignored when reset is
    // set.
    double expected;  // what it reads as
    bool reset;       // read as the default, and the player is told
};

void PrintTo(const StoredNumber& c, std::ostream* os) { *os << c.name; }

// ProfileFileTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class StoredNumberTest : public ProfileFileTest, public ::testing::WithParamInterface<StoredNumber> {};

TEST_P(StoredNumberTest, ReadsAsTheNearestNumberOrTheDefault) {
    const StoredNumber& c = GetParam();
    const fs::path file = dir / "profile.db";
    // The row supplies the four columns after the key, as in INSERT INTO kv VALUES('probe', 0,
    // 41.75, NULL, NULL).
    makeProfile(file, std::string("INSERT INTO kv VALUES('probe', ") + c.row + ")");
    KeyValueStore s(file);
    // One bad value is a matter for its own row, not a reason to replace the profile.
    EXPECT_TRUE(s.movedAsidePath().empty());
    if (c.isInt) {
        // No case expects -7 as a stored number, so getting it proves that the default was used.
        // FractionAsInt gives 41, while TextAsInt gives -7.
        EXPECT_EQ(s.getInt("probe", -7), c.reset ? -7 : int(c.expected));
    } else {
        EXPECT_EQ(s.getFloat("probe", -7.0f), c.reset ? -7.0f : float(c.expected));
    }
    // A reset value counts as absent, not as present with some substitute.
    EXPECT_EQ(s.hasKey("probe"), !c.reset);
    expectPlayerValues(s);
    if (c.reset) {
        EXPECT_NE(s.playerMessage().find("could not be read and was reset"), std::string::npos) << s.playerMessage();
    } else {
        EXPECT_EQ(s.playerMessage(), "");
    }
}

// Numbers out of range go to the nearest limit, so 3000000000 reads as 2147483647, and fractions
// are cut off, so 41.75 reads as 41. Text, blobs and NULL have no nearest number and are reset.
// SQLite's column types do not prevent such rows: text that is not a number stays text in an
// INTEGER column.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredNumberTest,
    ::testing::Values(StoredNumber{"IntAboveRange", "0, 3000000000, NULL, NULL", true, 2147483647.0, false},
                      StoredNumber{"IntBelowRange", "0, -3000000000, NULL, NULL", true, -2147483648.0, false},
                      StoredNumber{"IntAtTheTop", "0, 2147483647, NULL, NULL", true, 2147483647.0, false},
                      StoredNumber{"HugeRealAsInt", "0, 1e308, NULL, NULL", true, 2147483647.0, false},
                      StoredNumber{"HugeNegativeRealAsInt", "0, -1e308, NULL, NULL", true, -2147483648.0, false},
                      StoredNumber{"FractionAsInt", "0, 41.75, NULL, NULL", true, 41.0, false},
                      StoredNumber{"TextAsInt", "0, 'lots', NULL, NULL", true, 0, true},
                      StoredNumber{"BlobAsInt", "0, x'0102', NULL, NULL", true, 0, true},
                      StoredNumber{"NullInt", "0, NULL, NULL, NULL", true, 0, true},
                      StoredNumber{"HugeFloat", "1, NULL, 1e300, NULL", false, 3.4028234663852886e38, false},
                      StoredNumber{"IntAsFloat", "1, NULL, 3, NULL", false, 3.0, false},
                      StoredNumber{"TextAsFloat", "1, NULL, 'loud', NULL", false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A profile cut short keeps every row that lay before the cut.
TEST_F(ProfileFileTest, ATruncatedProfileGivesBackTheRowsBeforeTheCut) {
    const fs::path good = dir / "good.db";
    constexpr int kRows = 3010;
    {
        KeyValueStore s(good);
        s.setInt("TotalScore", 12345);
        ASSERT_TRUE(s.save());  // the first row, at the front of the file
        for (int i = 0; i < kRows; ++i) s.setString("row" + std::to_string(i), std::string(100, 'x') + std::to_string(i));
        ASSERT_TRUE(s.save());
    }
    // Read once the store is destroyed; the rounds below cut their files from this copy.
    const std::string bytes = readAll(good);
    // The third fraction moves the middle cut by 1/3000 of the file: with 600,000 bytes, from
    // 300,000 to 300,200. This helps to cover cuts inside a page as well as between pages.
    for (double fraction : {0.2, 0.5, 0.5 + 1.0 / 3000, 0.8}) {
        SCOPED_TRACE(fraction);
        const size_t cut = size_t(double(bytes.size()) * fraction);
        // Rows on the table's pages that end before the cut.
        long before = 0;
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(good.c_str(), &db), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            // Page n ends at byte n * pgsize, so page 10 of 4096 bytes counts once the cut is at
            // 40960 or later. On a table's leaf pages a cell is a row, which makes the sum the
            // number of rows that must survive.
            ASSERT_EQ(sqlite3_prepare_v2(db,
                                         "SELECT coalesce(sum(ncell), 0) FROM dbstat WHERE name = 'kv'"
                                         " AND pagetype = 'leaf' AND pageno * pgsize <= ?1",
                                         -1, &st, nullptr),
                      SQLITE_OK);
            sqlite3_bind_int64(st, 1, (sqlite3_int64)cut);
            ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
            before = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        // With no whole leaf before the cut, the lower limit below would prove nothing.
        ASSERT_GT(before, 0);
        // Each cut gets its own folder, so a file kept aside in one round cannot be met by the
        // next.
        const fs::path file = dir / ("cut-" + std::to_string(cut)) / "profile.db";
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes.substr(0, cut);

        KeyValueStore s(file);
        ASSERT_FALSE(s.movedAsidePath().empty());
        EXPECT_EQ(readAll(s.movedAsidePath()), bytes.substr(0, cut)) << "the original changed";
        EXPECT_NE(s.playerMessage().find("repaired"), std::string::npos) << s.playerMessage();
        EXPECT_EQ(s.getInt("TotalScore"), 12345);
        // May exceed before, since a leaf that the cut runs through can still yield rows. The
        // upper limit is the 3010 rows plus TotalScore.
        EXPECT_GE(long(s.salvagedCount()), before);
        EXPECT_LE(s.salvagedCount(), size_t(kRows + 1));
        // Which of the later rows survive is left open, but one that does must carry its exact
        // value.
        for (int i = 0; i < kRows; ++i) {
            const std::string key = "row" + std::to_string(i);
            if (s.hasKey(key)) {
                ASSERT_EQ(s.getString(key), std::string(100, 'x') + std::to_string(i)) << key;
            }
        }
        KeyValueStore again(file);
        EXPECT_TRUE(again.movedAsidePath().empty());
        EXPECT_EQ(again.getInt("TotalScore"), 12345);
    }
}

// A read that runs out of time is not the whole profile: it is kept aside,
// never written over.
TEST_F(ProfileFileTest, AReadCutShortIsNeverSavedOver) {
    const fs::path file = dir / "profile.db";
    {
        KeyValueStore s(file);
        // So many rows that reading them takes longer than the one millisecond allowed below.
        for (int i = 0; i < 200000; ++i) s.setInt("filler" + std::to_string(i), i);
        ASSERT_TRUE(s.save());
        s.setInt("TotalScore", 12345);  // the last row: a read cut short misses it
        ASSERT_TRUE(s.save());
    }
    const std::string original = readAll(file);
    KeyValueStore::OpenOptions hurried;
    hurried.statementBudgetMs = 1;
    {
        KeyValueStore s(file, hurried);
        ASSERT_FALSE(s.movedAsidePath().empty()) << "a partial read was taken as the whole profile";
        EXPECT_TRUE(readAll(s.movedAsidePath()) == original) << "the original changed";
        EXPECT_NE(s.playerMessage(), "");
        // Plays on with whatever was read and saves it, the step that would destroy the old score
        // if the partial read had been kept in place.
        s.setInt("TotalScore", s.getInt("TotalScore") + 10);
        s.save();
        // Opened without the hurried options, so it can read to the last row.
        KeyValueStore kept(s.movedAsidePath());
        EXPECT_EQ(kept.getInt("TotalScore"), 12345);
    }
}

// A pipe named like the profile or one of its journals would block SQLite beyond
// any time limit: the store never opens it and says why.
TEST_F(ProfileFileTest, APipeNamedLikeTheProfileOrAJournalIsNeverOpened) {
    // The empty suffix puts the pipe in place of the profile itself. The others put it beside a
    // good profile: "-wal" gives pipe-wal/profile.db with a pipe named profile.db-wal.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        const fs::path file = dir / (std::string("pipe") + suffix) / "profile.db";
        fs::create_directories(file.parent_path());
        if (*suffix) makeProfile(file, "");
        const fs::path pipe = file.string() + suffix;
        // mkfifo fails if the name is taken, and a journal may be left from makeProfile. Removing
        // a missing file does no harm.
        fs::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        KeyValueStore s(file);
        EXPECT_FALSE(s.canSave());
        EXPECT_EQ(s.playerMessage(),
                  "Progress cannot be saved: " + pipe.filename().string() + " is not a regular file.");
        s.setInt("TotalScore", 5);
        EXPECT_FALSE(s.save());
        EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo) << "the pipe was replaced";
    }
}

// A folder the game may not write to, with no profile in it yet: SQLite reports the
// file as missing; the player is told the folder is not writable.
TEST_F(ProfileFileTest, AReadOnlyFolderWithoutAProfileGivesTheRealReason) {
    const fs::path file = dir / "fresh" / "profile.db";
    // The folder exists but holds no profile, so the faulty xOpen refuses to create one and leaves
    // ENOENT as the errno.
    fs::create_directories(file.parent_path());
    KeyValueStore::OpenOptions options;
    options.vfs = qf::test::faultyVfs();
    options.lockWaitMs = 0;
    qf::test::setDiskFault(DiskFault::ReadOnlyFolder);
    KeyValueStore s(file, options);
    s.setInt("TotalScore", 5);
    EXPECT_FALSE(s.save());
    // Lifted before the message is checked, so the message must come from the failed attempt and
    // not from a new look at the folder.
    qf::test::setDiskFault(DiskFault::None);
    EXPECT_EQ(s.playerMessage(), "Progress cannot be saved: the data folder is not writable (Permission denied).");
    EXPECT_EQ(s.playerMessage().find("No such file"), std::string::npos);
    // There was no file until now, so this save has to create the profile through the same store
    // object.
    EXPECT_TRUE(s.save()) << "the folder became writable";
}

}  // namespace
