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
class KeyValueStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Memory only: nothing reaches the disk (tests, headless tools).
    KeyValueStore();
    // Backed by the SQLite file at path. A file that is not a valid store is
    // moved aside (renamed with a timestamp) and a fresh store starts.
    explicit KeyValueStore(const std::filesystem::path& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key holding another type reads as the fallback.
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);

    // Writes every change since the last save in one transaction. Returns false
    // (and keeps the changes pending) if the disk write failed.
    bool save();
    bool hasUnsavedChanges() const { return !dirty_.empty() || !deleted_.empty(); }

    const std::filesystem::path& path() const { return path_; }
    // Where the unreadable file was moved when this store opened, if it was.
    const std::filesystem::path& movedAsidePath() const { return movedAside_; }

private:
    void openDatabase();
    void load();

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    std::set<std::string> deleted_;
};

}  // namespace qf
