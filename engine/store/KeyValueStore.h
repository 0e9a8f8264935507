#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace qf {

// The persistent key/value store: case-sensitive keys (the empty key too), each
// holding one int, float or string. Reads and writes go to memory; save() writes
// every changed key to SQLite in one transaction.
//
// Opening never hangs and never loses what can be read: the file is opened
// defensively (no triggers, views or extensions; every statement has a time
// budget), a file with foreign objects or damaged pages has its readable rows
// copied into a fresh profile and is kept aside, and a profile that cannot be
// written (read-only, full disk, locked) is read and kept while saves retry.
class KeyValueStore {
public:
    using Value = std::variant<int, float, std::string>;

    struct OpenOptions {
        // How long to wait for another program's lock when opening.
        int lockWaitMs = 3000;
        // Upper bound of any one read or write of the file.
        int statementBudgetMs = 2000;
        // SQLite VFS to open with; empty: the default one (tests inject faults).
        std::string vfs;
    };

    // Memory only: nothing reaches the disk (tests, headless tools).
    KeyValueStore();
    // Backed by the SQLite file at path (always a plain path, never a URI).
    explicit KeyValueStore(const std::filesystem::path& path);
    KeyValueStore(const std::filesystem::path& path, OpenOptions options);
    // Memory only, for a session whose profile is out of reach: saves fail and
    // saveProblem() gives the reason.
    static std::unique_ptr<KeyValueStore> unavailable(std::string reason);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key holding another type reads as the fallback.
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    // A NaN or infinite value is refused (false) and the key keeps what it held.
    bool setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);

    // Writes every change since the last save in one transaction. Returns false
    // (and keeps the changes pending) if the disk write failed; a profile that
    // could only be read is tried for writing again on each call.
    bool save();
    bool hasUnsavedChanges() const { return !dirty_.empty() || !deleted_.empty(); }

    const std::filesystem::path& path() const { return path_; }
    // Where the unreadable or foreign file was moved when this store opened, if it was.
    const std::filesystem::path& movedAsidePath() const { return movedAside_; }
    // Rows recovered from that file into the fresh profile.
    size_t salvagedCount() const { return salvaged_; }

    // What the player is told. canSave() is false while the profile cannot be
    // written; saveProblem() then says why ("the disk is full"). openNotice() is
    // set when the profile was repaired or reset at open. playerMessage() is the
    // one line to show, empty when all is well.
    bool canSave() const { return saveProblem_.empty(); }
    const std::string& saveProblem() const { return saveProblem_; }
    const std::string& openNotice() const { return openNotice_; }
    std::string playerMessage() const;
    // playerMessage() for a screen that opens again and again: a save problem
    // every time, the open notice only the first time.
    std::string takePlayerMessage();
    // A notice for the next screen that shows the warning line (once, as the open notice).
    void addNotice(const std::string& notice);

private:
    enum class Open { Ok, Unreadable, Failed };
    void openDatabase();
    Open tryOpenForWriting(int lockWaitMs);
    bool openReadOnly();
    void salvageAndMoveAside();
    bool load();  // false: the read stopped before the last row
    void noteResetValues();
    void closeDatabase();
    void noteFailure(int rc);
    void startBudget(int extraMs = 0);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    OpenOptions options_;
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    bool memoryOnly_ = false;
    bool noticeTaken_ = false;
    int failedRc_ = 0;      // of the last failed open or write
    int failedErrno_ = 0;
    size_t salvaged_ = 0;
    std::set<std::string> resetValues_;  // keys whose value was not a number where one belongs
    std::string saveProblem_;
    std::string openNotice_;
    long long deadlineNs_ = 0;  // steady clock; the progress handler stops statements past it
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    std::set<std::string> deleted_;
};

}  // namespace qf
