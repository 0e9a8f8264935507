#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

namespace qf {

namespace {

// Stored in the type column; fixed forever, files on disk depend on them.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// IF NOT EXISTS: another copy of the game may create it between our check and here.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " ival INTEGER, fval REAL, sval TEXT)";

enum class OpenResult { Ok, Unreadable, Failed };

// Corruption and foreign files justify moving the file aside; anything else
// (locked, no permission, disk full) might pass, so the file is left alone.
OpenResult classify(int rc) {
    int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenResult::Unreadable;
    return OpenResult::Failed;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return rc == SQLITE_OK && stmt; }
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, size_t(n)) : std::string();
}

// Our own table, exactly: a foreign database at our path is not a profile.
bool schemaMatches(sqlite3* db) {
    Statement info(db, "PRAGMA table_info(kv)");
    if (!info) return false;
    static const char* const expected[] = {"key", "type", "ival", "fval", "sval"};
    int n = 0;
    bool keyIsPrimary = false;
    while (sqlite3_step(info.stmt) == SQLITE_ROW) {
        if (n >= 5 || columnText(info.stmt, 1) != expected[n]) return false;
        if (n == 0) keyIsPrimary = sqlite3_column_int(info.stmt, 5) == 1;
        ++n;
    }
    return n == 5 && keyIsPrimary;
}

std::string timestampNow() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& suffix) {
    std::filesystem::path out = p;
    out += suffix;
    return out;
}

bool present(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(const std::filesystem::path& path) : path_(path) {
    openDatabase();
    if (db_) load();
}

KeyValueStore::~KeyValueStore() { sqlite3_close_v2(db_); }

void KeyValueStore::openDatabase() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);

    auto tryOpen = [this]() -> OpenResult {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return classify(rc);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 1000);
        // Only reads until the file is known to be ours: a foreign file must be
        // moved aside exactly as it was. The first read fails on a non-database.
        {
            Statement check(db_, "PRAGMA quick_check");
            if (!check) return classify(check.rc);
            int step = sqlite3_step(check.stmt);
            if (step != SQLITE_ROW) return classify(step);
            if (columnText(check.stmt, 0) != "ok") return OpenResult::Unreadable;
        }
        int total = 0, ours = 0;
        {
            Statement tables(db_, "SELECT count(*), sum(name = 'kv') FROM sqlite_master WHERE type = 'table'");
            if (!tables) return classify(tables.rc);
            int step = sqlite3_step(tables.stmt);
            if (step != SQLITE_ROW) return classify(step);
            total = sqlite3_column_int(tables.stmt, 0);
            ours = sqlite3_column_int(tables.stmt, 1);
        }
        if (total != 0 && (ours != 1 || !schemaMatches(db_))) return OpenResult::Unreadable;

        if (!exec(db_, "PRAGMA journal_mode=WAL") || !exec(db_, "PRAGMA synchronous=FULL"))
            return classify(sqlite3_extended_errcode(db_));
        if (total == 0 && !exec(db_, kCreateSchema)) return classify(sqlite3_extended_errcode(db_));
        return OpenResult::Ok;
    };

    OpenResult r = tryOpen();
    if (r == OpenResult::Ok) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (r == OpenResult::Failed) return;

    // Pick a name that is free for the file and its journal companions.
    std::string base = ".unreadable-" + timestampNow();
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        std::string suffix = n == 1 ? base : base + "-" + std::to_string(n);
        aside = withSuffix(path_, suffix);
        if (!present(aside) && !present(withSuffix(aside, "-wal")) && !present(withSuffix(aside, "-shm")) &&
            !present(withSuffix(aside, "-journal")))
            break;
    }
    std::filesystem::rename(path_, aside, ec);
    if (ec) return;  // cannot move it, so never write over it: stay off disk
    movedAside_ = aside;
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        auto from = withSuffix(path_, companion);
        if (present(from)) std::filesystem::rename(from, withSuffix(aside, companion), ec);
    }
    if (tryOpen() != OpenResult::Ok) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void KeyValueStore::load() {
    Statement rows(db_, "SELECT key, type, ival, fval, sval FROM kv");
    if (!rows) return;
    while (sqlite3_step(rows.stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.stmt, 0) == SQLITE_NULL) continue;
        std::string key = columnText(rows.stmt, 0);
        switch (sqlite3_column_int(rows.stmt, 1)) {
            case kInt: values_[key] = int(sqlite3_column_int64(rows.stmt, 2)); break;
            case kFloat: values_[key] = float(sqlite3_column_double(rows.stmt, 3)); break;
            case kString: values_[key] = columnText(rows.stmt, 4); break;
            default: break;  // a type from a newer build: leave its row untouched
        }
    }
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float KeyValueStore::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

namespace {
template <class T>
bool assign(std::map<std::string, KeyValueStore::Value>& values, const std::string& key, T value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(key, std::move(value));
        return true;
    }
    if (const T* old = std::get_if<T>(&it->second); old && *old == value) return false;
    it->second = std::move(value);
    return true;
}
}  // namespace

void KeyValueStore::setInt(const std::string& key, int value) {
    if (assign(values_, key, value)) dirty_.insert(key), deleted_.erase(key);
}

void KeyValueStore::setFloat(const std::string& key, float value) {
    if (assign(values_, key, value)) dirty_.insert(key), deleted_.erase(key);
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    if (assign(values_, key, value)) dirty_.insert(key), deleted_.erase(key);
}

bool KeyValueStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    dirty_.erase(key);
    deleted_.insert(key);
}

bool KeyValueStore::save() {
    if (path_.empty()) {
        dirty_.clear();
        deleted_.clear();
        return true;
    }
    if (!db_) return false;
    if (!hasUnsavedChanges()) return true;
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;

    bool ok = true;
    {
        Statement del(db_, "DELETE FROM kv WHERE key = ?1");
        Statement put(db_,
                      "INSERT INTO kv(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)"
                      " ON CONFLICT(key) DO UPDATE SET type = excluded.type, ival = excluded.ival,"
                      " fval = excluded.fval, sval = excluded.sval");
        ok = del && put;
        for (auto it = deleted_.begin(); ok && it != deleted_.end(); ++it) {
            sqlite3_reset(del.stmt);
            sqlite3_bind_text(del.stmt, 1, it->data(), int(it->size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(del.stmt) == SQLITE_DONE;
        }
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            const Value& v = values_.at(*it);
            sqlite3_reset(put.stmt);
            sqlite3_clear_bindings(put.stmt);
            sqlite3_bind_text(put.stmt, 1, it->data(), int(it->size()), SQLITE_TRANSIENT);
            if (auto* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(put.stmt, 2, kInt);
                sqlite3_bind_int64(put.stmt, 3, *i);
            } else if (auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(put.stmt, 2, kFloat);
                sqlite3_bind_double(put.stmt, 4, *f);
            } else if (auto* s = std::get_if<std::string>(&v)) {
                sqlite3_bind_int(put.stmt, 2, kString);
                sqlite3_bind_text(put.stmt, 5, s->data(), int(s->size()), SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(put.stmt) == SQLITE_DONE;
        }
    }
    if (ok) ok = exec(db_, "COMMIT");
    if (!ok) {
        exec(db_, "ROLLBACK");
        return false;
    }
    dirty_.clear();
    deleted_.clear();
    return true;
}

}  // namespace qf
