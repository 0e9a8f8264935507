#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>

namespace qf {

namespace {

// Stored in the type column; fixed forever, files on disk depend on them.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

// IF NOT EXISTS: another copy of the game may create it between our check and here.
#define QF_KV_COLUMNS \
    "kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)"
constexpr const char* kCreateSchema = "CREATE TABLE IF NOT EXISTS " QF_KV_COLUMNS;
// What sqlite_master holds for it (SQLite drops the IF NOT EXISTS); every build wrote this.
constexpr const char* kStoredSchema = "CREATE TABLE " QF_KV_COLUMNS;
#undef QF_KV_COLUMNS

// Saves happen at scene switches; they should not stall long behind another program.
constexpr int kSaveLockWaitMs = 1000;

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stops any statement that runs past the deadline (a hostile schema cannot hang us).
int pastDeadline(void* deadline) { return nowNs() > *static_cast<long long*>(deadline) ? 1 : 0; }

void configure(sqlite3* db, long long* deadline, int lockWaitMs) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_progress_handler(db, 1000, pastDeadline, deadline);
    sqlite3_busy_timeout(db, lockWaitMs);
}

bool isUnreadable(int rc) {
    int primary = rc & 0xff;
    // An interrupted check means the file made us work past any real profile's size.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_INTERRUPT;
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

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, size_t(n)) : std::string();
}

// Only the game's own objects, exactly as SQLite keeps them: the kv table as we
// create it and its key index. A column, constraint or generated column we did
// not write (hidden ones too) would change what a save does, so it makes the
// file foreign, as do triggers, views and other tables or indexes.
int checkSchema(sqlite3* db, bool& empty) {
    Statement objects(db, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    if (!objects) return objects.rc;
    int n = 0;
    bool table = false, index = false;
    int step;
    while ((step = sqlite3_step(objects.stmt)) == SQLITE_ROW) {
        const std::string type = columnText(objects.stmt, 0), name = columnText(objects.stmt, 1),
                          owner = columnText(objects.stmt, 2);
        const bool noSql = sqlite3_column_type(objects.stmt, 3) == SQLITE_NULL;
        ++n;
        if (type == "table" && name == "kv" && owner == "kv" && !noSql && columnText(objects.stmt, 3) == kStoredSchema)
            table = true;
        else if (type == "index" && name == "sqlite_autoindex_kv_1" && owner == "kv" && noSql)
            index = true;
        else
            return SQLITE_CORRUPT;
    }
    if (step != SQLITE_DONE) return step;
    empty = n == 0;
    if (empty) return SQLITE_OK;
    return table && index && n == 2 ? SQLITE_OK : SQLITE_CORRUPT;
}

// Reads kv rows into out (keys already there are kept). Returns the final step
// code: SQLITE_DONE when the whole table was read. A number out of range reads
// as the nearest one; a row whose value is not a number where one belongs is
// left out (the key reads as its default) and counted in `reset`.
int scanRows(sqlite3* db, const char* sql, std::map<std::string, KeyValueStore::Value>& out, std::set<std::string>& reset) {
    Statement rows(db, sql);
    if (!rows) return rows.rc;
    int step;
    while ((step = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.stmt, 0) == SQLITE_NULL) continue;
        std::string key = columnText(rows.stmt, 0);
        if (out.count(key)) continue;
        const int valueType = sqlite3_column_type(rows.stmt, 2);
        const int floatType = sqlite3_column_type(rows.stmt, 3);
        switch (sqlite3_column_int(rows.stmt, 1)) {
            case kInt:
                if (valueType == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(rows.stmt, 2);
                    out[key] = int(std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
                } else if (valueType == SQLITE_FLOAT && !std::isnan(sqlite3_column_double(rows.stmt, 2))) {
                    const double d = sqlite3_column_double(rows.stmt, 2);
                    out[key] = int(std::clamp<double>(std::trunc(d), std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
                } else {
                    reset.insert(key);
                }
                break;
            case kFloat:
                if (floatType == SQLITE_FLOAT || floatType == SQLITE_INTEGER) {
                    const double d = sqlite3_column_double(rows.stmt, 3);
                    if (std::isnan(d)) {
                        reset.insert(key);
                        break;
                    }
                    const double limit = std::numeric_limits<float>::max();
                    out[key] = float(std::clamp(d, -limit, limit));
                } else {
                    reset.insert(key);
                }
                break;
            case kString: out[key] = columnText(rows.stmt, 4); break;
            default: break;  // a type from a newer build: leave its row untouched
        }
    }
    return step;
}

// Every row that can still be read: from the front until a damaged page, then
// from the back up to it. Returns the front read's final code (SQLITE_DONE: all).
int readAllRows(sqlite3* db, std::map<std::string, KeyValueStore::Value>& out, std::set<std::string>& reset) {
    int step = scanRows(db, "SELECT key, type, ival, fval, sval FROM kv", out, reset);
    if (step == SQLITE_DONE) return step;
    scanRows(db, "SELECT key, type, ival, fval, sval FROM kv ORDER BY rowid DESC", out, reset);
    return step;
}

// A file cut short (a full disk, a copy that stopped) claims more pages than it
// has, and SQLite then refuses all of it. A copy trimmed to whole pages, read
// with SQLite's writable-schema leniency, still gives the rows before the cut.
void readTruncatedCopy(const std::filesystem::path& file, std::map<std::string, KeyValueStore::Value>& out,
                       std::set<std::string>& reset, long long* deadline) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (dir / "quillfarrow-salvage-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    const fs::path copyDir = pattern;
    const fs::path copy = copyDir / "profile.db";
    if (fs::copy_file(file, copy, ec) && !ec) {
        unsigned char header[100] = {};
        if (FILE* f = std::fopen(copy.c_str(), "rb")) {
            const size_t got = std::fread(header, 1, sizeof header, f);
            std::fclose(f);
            long pageSize = (long(header[16]) << 8) | header[17];
            if (pageSize == 1) pageSize = 65536;
            const auto size = fs::file_size(copy, ec);
            if (got == sizeof header && pageSize >= 512 && !ec) fs::resize_file(copy, size / pageSize * pageSize, ec);
        }
        sqlite3* db = nullptr;
        if (!ec && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            configure(db, deadline, 0);
            // Writable schema only works outside defensive mode; this copy is thrown away.
            sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
            sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
            readAllRows(db, out, reset);
        }
        sqlite3_close_v2(db);
    }
    fs::remove_all(copyDir, ec);
}

// A URI that names exactly this path, whatever characters it holds.
std::string immutableUri(const std::filesystem::path& p) {
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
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

std::string describeFailure(int rc, int err) {
    int primary = rc & 0xff;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT) return "the disk is full";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another program is using the profile";
    if (err == EROFS) return "the data folder is on a read-only file system";
    if (err == EACCES || err == EPERM) return std::string("the data folder is not writable (") + std::strerror(err) + ")";
    if (primary == SQLITE_READONLY) return "the profile is read-only";
    std::string why = std::string("the profile cannot be written (") + sqlite3_errstr(rc);
    if (err) why += std::string(": ") + std::strerror(err);
    return why + ")";
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(const std::filesystem::path& path) : KeyValueStore(path, OpenOptions{}) {}

KeyValueStore::KeyValueStore(const std::filesystem::path& path, OpenOptions options)
    : path_(path), options_(std::move(options)) {
    openDatabase();
}

std::unique_ptr<KeyValueStore> KeyValueStore::unavailable(std::string reason) {
    auto store = std::make_unique<KeyValueStore>();
    store->memoryOnly_ = true;
    store->saveProblem_ = std::move(reason);
    return store;
}

KeyValueStore::~KeyValueStore() { closeDatabase(); }

void KeyValueStore::closeDatabase() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    writable_ = false;
}

void KeyValueStore::startBudget(int extraMs) {
    deadlineNs_ = nowNs() + (long long)(options_.statementBudgetMs + extraMs) * 1000000;
}

void KeyValueStore::noteFailure(int rc) {
    failedRc_ = rc;
    failedErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
    // A file that cannot be created in a read-only folder is reported by SQLite as
    // missing (its read-only retry found nothing): ask the folder itself.
    if ((rc & 0xff) == SQLITE_CANTOPEN || failedErrno_ == ENOENT) {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::absolute(path_, ec).parent_path();
        sqlite3_vfs* vfs = sqlite3_vfs_find(options_.vfs.empty() ? nullptr : options_.vfs.c_str());
        int writable = 1;
        if (!ec && vfs && vfs->xAccess && vfs->xAccess(vfs, dir.c_str(), SQLITE_ACCESS_READWRITE, &writable) == SQLITE_OK &&
            !writable)
            failedErrno_ = ::access(dir.c_str(), W_OK) != 0 ? errno : EACCES;
    }
    saveProblem_ = describeFailure(failedRc_, failedErrno_);
}

std::string KeyValueStore::playerMessage() const {
    if (!saveProblem_.empty()) return "Progress cannot be saved: " + saveProblem_ + ".";
    return openNotice_;
}

std::string KeyValueStore::takePlayerMessage() {
    if (!saveProblem_.empty()) return playerMessage();
    if (noticeTaken_) return "";
    noticeTaken_ = true;
    return openNotice_;
}

void KeyValueStore::addNotice(const std::string& notice) {
    openNotice_ = noticeTaken_ || openNotice_.empty() ? notice : openNotice_ + " " + notice;
    noticeTaken_ = false;
}

KeyValueStore::Open KeyValueStore::tryOpenForWriting(int lockWaitMs) {
    closeDatabase();
    startBudget(lockWaitMs);
    // An absolute path is never read as a URI, whatever the folder is called.
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(path_, ec);
    if (ec) file = path_;
    const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    auto failed = [&](int code) {
        noteFailure(code);
        return isUnreadable(code) ? Open::Unreadable : Open::Failed;
    };
    if (rc != SQLITE_OK) return failed(rc);
    configure(db_, &deadlineNs_, lockWaitMs);
    // A file we may read but not write opens read-only without an error.
    if (sqlite3_db_readonly(db_, "main") == 1) return failed(SQLITE_READONLY);

    // Only reads until the file is known to be ours: a foreign file must be
    // moved aside exactly as it was. The first read fails on a non-database.
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check) return failed(check.rc);
        int step = sqlite3_step(check.stmt);
        if (step != SQLITE_ROW) return failed(step);
        if (columnText(check.stmt, 0) != "ok") return failed(SQLITE_CORRUPT);
    }
    bool empty = false;
    if (int r = checkSchema(db_, empty); r != SQLITE_OK) return failed(r);

    if ((rc = exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return failed(rc);
    if ((rc = exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failed(rc);
    if (empty && (rc = exec(db_, kCreateSchema)) != SQLITE_OK) return failed(rc);
    sqlite3_busy_timeout(db_, std::min(lockWaitMs, kSaveLockWaitMs));
    writable_ = true;
    return Open::Ok;
}

bool KeyValueStore::openReadOnly() {
    closeDatabase();
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(path_, ec);
    if (ec) file = path_;
    const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
    // Immutable: no lock to wait for and no journal files to create, so it
    // reads a profile in a read-only folder or one another program holds.
    int rc = sqlite3_open_v2(immutableUri(file).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    configure(db_, &deadlineNs_, 0);
    return true;
}

void KeyValueStore::openDatabase() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // A pipe or a device named like the profile or a journal would block SQLite's
    // open or first read beyond any time limit: never open it.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::filesystem::path p = withSuffix(path_, suffix);
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode) && ::stat(p.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) continue;
        memoryOnly_ = true;
        saveProblem_ = p.filename().string() + " is not a regular file";
        return;
    }

    // Another program's lock may last a moment longer than the busy wait covers.
    const long long lockDeadline = nowNs() + (long long)options_.lockWaitMs * 1000000;
    Open r;
    for (;;) {
        r = tryOpenForWriting(options_.lockWaitMs);
        int primary = failedRc_ & 0xff;
        if (r != Open::Failed || (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || nowNs() >= lockDeadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (r == Open::Ok) {
        saveProblem_.clear();
        if (load()) {
            noteResetValues();
            return;
        }
        // A read that stopped early is not the whole profile: never save over it.
        values_.clear();
        resetValues_.clear();
    }
    if (r == Open::Ok || r == Open::Unreadable) {
        salvageAndMoveAside();
        noteResetValues();
        return;
    }
    // Cannot write: keep the player's values for this session and retry at each save.
    closeDatabase();
    std::string why = saveProblem_;
    const bool whole = openReadOnly() && load();
    closeDatabase();
    saveProblem_ = why;
    if (!whole && !values_.empty()) {
        // Part of a profile we cannot write either: a later save must not replace the rest.
        memoryOnly_ = true;
        saveProblem_ = "the profile could not be read in full";
    }
    noteResetValues();
}

bool KeyValueStore::load() {
    startBudget();
    return readAllRows(db_, values_, resetValues_) == SQLITE_DONE;
}

void KeyValueStore::noteResetValues() {
    if (resetValues_.empty()) return;
    const std::string reset = resetValues_.size() == 1 ? "A saved value could not be read and was reset."
                                                : "Some saved values could not be read and were reset.";
    openNotice_ = openNotice_.empty() ? reset : openNotice_ + " " + reset;
}

void KeyValueStore::salvageAndMoveAside() {
    // What can still be read, first as a normal reader (it sees a journal's
    // committed rows), then from a copy trimmed to whole pages, then ignoring
    // journals and locks.
    std::map<std::string, Value> rows;
    closeDatabase();
    {
        std::error_code ec;
        std::filesystem::path file = std::filesystem::absolute(path_, ec);
        const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
        int step = SQLITE_CORRUPT;
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, vfs) == SQLITE_OK) {
            configure(db_, &deadlineNs_, 0);
            startBudget();
            step = readAllRows(db_, rows, resetValues_);
        }
        closeDatabase();
        if ((step & 0xff) == SQLITE_CORRUPT || (step & 0xff) == SQLITE_NOTADB) {
            startBudget();
            readTruncatedCopy(file, rows, resetValues_, &deadlineNs_);
        }
        if (rows.empty() && openReadOnly()) {
            startBudget();
            readAllRows(db_, rows, resetValues_);
        }
        closeDatabase();
    }

    // Pick a name that is free for the file and its journal companions.
    std::error_code ec;
    std::string base = ".unreadable-" + timestampNow();
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        std::string suffix = n == 1 ? base : base + "-" + std::to_string(n);
        aside = withSuffix(path_, suffix);
        if (!present(aside) && !present(withSuffix(aside, "-wal")) && !present(withSuffix(aside, "-shm")) &&
            !present(withSuffix(aside, "-journal")))
            break;
    }
    values_ = std::move(rows);
    salvaged_ = values_.size();
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        // Cannot move it, so never write over it: keep what was read, off disk.
        saveProblem_ = std::string("the damaged profile could not be moved aside (") + ec.message() + ")";
        memoryOnly_ = true;
        return;
    }
    movedAside_ = aside;
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        auto from = withSuffix(path_, companion);
        if (present(from)) std::filesystem::rename(from, withSuffix(aside, companion), ec);
    }
    openNotice_ = salvaged_ > 0 ? "The profile was damaged and has been repaired."
                                : "The profile could not be read; progress starts afresh.";
    for (const auto& [key, value] : values_) dirty_.insert(key);
    if (tryOpenForWriting(options_.lockWaitMs) != Open::Ok) {
        closeDatabase();
        return;
    }
    saveProblem_.clear();
    save();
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

bool KeyValueStore::setFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) return false;  // SQLite would keep it as NULL
    if (assign(values_, key, value)) dirty_.insert(key), deleted_.erase(key);
    return true;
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
    if (memoryOnly_) return false;
    if (path_.empty()) {
        dirty_.clear();
        deleted_.clear();
        return true;
    }
    if (!writable_) {
        // The folder may have become writable, the disk freed or the lock released.
        std::error_code ec;
        if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
        if (tryOpenForWriting(kSaveLockWaitMs) != Open::Ok) {
            closeDatabase();
            return false;
        }
        saveProblem_.clear();
    }
    if (!hasUnsavedChanges()) return true;
    startBudget(kSaveLockWaitMs);
    if (int rc = exec(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        noteFailure(rc);
        return false;
    }

    int rc = SQLITE_OK;
    {
        Statement del(db_, "DELETE FROM kv WHERE key = ?1");
        Statement put(db_,
                      "INSERT INTO kv(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)"
                      " ON CONFLICT(key) DO UPDATE SET type = excluded.type, ival = excluded.ival,"
                      " fval = excluded.fval, sval = excluded.sval");
        rc = !del ? del.rc : put.rc;
        for (auto it = deleted_.begin(); rc == SQLITE_OK && it != deleted_.end(); ++it) {
            sqlite3_reset(del.stmt);
            sqlite3_bind_text(del.stmt, 1, it->data(), int(it->size()), SQLITE_TRANSIENT);
            if (int step = sqlite3_step(del.stmt); step != SQLITE_DONE) rc = step;
        }
        for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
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
            if (int step = sqlite3_step(put.stmt); step != SQLITE_DONE) rc = step;
        }
    }
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        noteFailure(rc);
        exec(db_, "ROLLBACK");
        return false;
    }
    saveProblem_.clear();
    dirty_.clear();
    deleted_.clear();
    return true;
}

}  // namespace qf
