// Profiles whose kv table is declared some other way (columns, constraints,
// generated columns, table options) or carries other objects. The store writes
// only to its own schema as SQLite keeps it: anything else is salvaged into a
// fresh profile, every save then succeeds and stays small, and the values read
// back.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOwnSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)";

const char* const kPieces[] = {
    "key TEXT PRIMARY KEY NOT NULL",
    "type INTEGER NOT NULL",
    "ival INTEGER",
    "fval REAL",
    "sval TEXT",
    "key TEXT PRIMARY KEY",
    "key TEXT NOT NULL",
    "key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE",
    "type INTEGER",
    "ival INTEGER CHECK(ival < 1300)",
    "ival REAL",
    "fval INTEGER",
    "sval BLOB",
    "g BLOB GENERATED ALWAYS AS (zeroblob(coalesce(ival, 0) * 1000)) STORED",
    "h GENERATED ALWAYS AS (ival * 2) VIRTUAL",
    "note TEXT",
    "note TEXT DEFAULT 'newer'",
    "extra INTEGER NOT NULL DEFAULT 0",
    "CHECK(coalesce(ival, 0) < 1250)",
    "CHECK(length(key) < 12)",
    "UNIQUE(type)",
    "UNIQUE(ival, sval)",
    "FOREIGN KEY(type) REFERENCES kv(key)",
    "PRIMARY KEY(key, type)",
};

const char* const kOptions[] = {"", " WITHOUT ROWID", " STRICT", " WITHOUT ROWID, STRICT"};

const char* const kExtras[] = {
    "",
    "CREATE INDEX byValue ON kv(ival)",
    "CREATE UNIQUE INDEX byType ON kv(type)",
    "CREATE VIEW scores AS SELECT key FROM kv",
    "CREATE TRIGGER grow AFTER INSERT ON kv BEGIN SELECT 1; END",
    "CREATE TABLE other(x)",
};

bool exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // data[0]: the game's five columns first (bit 7), the table options, the extra object;
    // then one byte per piece up to a 0xFF, then free text for one more piece.
    std::string columns;
    auto add = [&](const std::string& piece) { columns += (columns.empty() ? "" : ", ") + piece; };
    if (data[0] & 0x80)
        for (int i = 0; i < 5; ++i) add(kPieces[i]);
    const char* options = kOptions[(data[0] >> 4) & 3];
    const char* extra = kExtras[(data[0] & 0x0f) % (sizeof kExtras / sizeof *kExtras)];
    size_t at = 1;
    for (; at < size && data[at] != 0xFF && at < 12; ++at) add(kPieces[data[at] % (sizeof kPieces / sizeof *kPieces)]);
    if (at < size && data[at] == 0xFF) ++at;
    if (at < size) add(std::string(reinterpret_cast<const char*>(data + at), std::min<size_t>(size - at, 200)));
    if (columns.empty()) return 0;

    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("qf-fuzz-schema-" + std::to_string(getpid()));
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "profile.db";
    const std::string table = "CREATE TABLE kv(" + columns + ")" + options;
    {
        sqlite3* db = nullptr;
        bool made = sqlite3_open(file.c_str(), &db) == SQLITE_OK && exec(db, table) &&
                    (!*extra || exec(db, extra));
        // Rows as the game writes them; a schema that refuses them still counts.
        exec(db, "INSERT INTO kv(key, type, ival) VALUES('TotalScore', 0, 1234)");
        exec(db, "INSERT INTO kv(key, type, sval) VALUES('LastChestOpen', 2, '638400000000000000')");
        sqlite3_close(db);
        if (!made) {
            fs::remove_all(dir);
            return 0;
        }
    }
    const bool own = table == kOwnSchema && !*extra;
    {
        qf::KeyValueStore::OpenOptions o;
        o.lockWaitMs = 0;
        o.statementBudgetMs = 500;
        qf::KeyValueStore store(file, o);
        // Kept as it is only when it is the game's own schema; else moved aside.
        if (store.movedAsidePath().empty() != own) std::abort();
        store.setInt("TotalScore", 1300);
        store.setString("LastChestOpen", "638400000000000001");
        if (!store.save()) std::abort();
    }
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec) + fs::file_size(file.string() + "-wal", ec);
    if (bytes > (4u << 20)) std::abort();  // a save must not blow the file up
    {
        qf::KeyValueStore again(file);
        if (!again.movedAsidePath().empty()) std::abort();  // what it wrote is its own schema
        if (again.getInt("TotalScore") != 1300 || again.getString("LastChestOpen") != "638400000000000001")
            std::abort();
    }
    fs::remove_all(dir);
    return 0;
}
