#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace qf::content {

// Parses a content file's text and hands the root to read. A syntax error, or
// any exception the reader lets through other than the file's own Error, goes
// to fail under where, so every message names the file's place.
template <class Error, class Read>
auto parseContent(const std::string& text, void (*fail)(const std::string&, const std::string&), const char* where,
                  Read read) -> decltype(read(std::declval<const nlohmann::json&>())) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        fail(where, e.what());
    }
    try {
        return read(root);
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        fail(where, e.what());
    }
    throw Error(std::string(where) + ": unreadable");  // fail never returns
}

// Reads a content file whole; false where it cannot be read.
bool readContentFile(const std::string& path, std::string& text);
// The same, giving why not ("it is a folder", "No such file or directory"), "" when read.
std::string readContentFileWhy(const std::string& path, std::string& text);

// A content file's text, or Error("name: cannot read path: why").
template <class Error>
std::string readContent(const std::string& path, const std::string& name) {
    std::string text;
    if (std::string why = readContentFileWhy(path, text); !why.empty())
        throw Error(name + ": cannot read " + path + ": " + why);
    return text;
}

// Reads a content file and hands its text to parse; an Error from parse is
// thrown again with the file's path at its end.
template <class Error, class Parse>
auto loadContent(const std::string& path, const std::string& name, Parse parse)
    -> decltype(parse(std::declval<const std::string&>())) {
    const std::string text = readContent<Error>(path, name);
    try {
        return parse(text);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + " (in " + path + ")");
    }
}

// One JSON object of a content file (the bike catalogue, a level layout), read
// field by field. Every key it holds must be one that is read, so a misspelt key
// is an error rather than a silent default; every error names its place as
// "where.key" and goes to the file's own fail function, which throws.
class JsonFields {
public:
    using json = nlohmann::json;
    using Fail = void (*)(const std::string& where, const std::string& what);  // must throw
    // The longest text a field may hold, in bytes.
    static constexpr size_t kMaxTextLength = 1000;

    JsonFields(const json& j, std::string where, std::initializer_list<const char*> known, Fail fail);

    const std::string& where() const { return where_; }
    // "where.key", or just the key at the top of the file.
    std::string at(const char* key) const;
    bool has(const char* key) const { return j_.contains(key); }
    const json& raw(const char* key) const;

    float number(const char* key, float fallback, float lo, float hi, bool required = false) const;
    // Whole numbers only: 1.9 is not an integer.
    int integer(const char* key, int lo, int hi) const;
    int integer(const char* key, int fallback, int lo, int hi) const;
    bool flag(const char* key, bool fallback, bool required = false) const;
    std::string text(const char* key, std::string fallback, bool required = false) const;
    std::string nonEmptyText(const char* key) const;
    Color color(const char* key) const;
    Color color(const char* key, Color fallback) const;
    // Each element within [lo, hi].
    std::vector<float> numbers(const char* key, size_t minCount, size_t maxCount, float lo, float hi) const;
    // [x, y, z], each within [-limit, limit].
    Vec3 vec3(const char* key, Vec3 fallback, bool required = false, float limit = 1e5f) const;

    // Calls fn(element, "where.key[i]") for each element of the list under key,
    // which may hold at most maxCount elements.
    template <class F>
    void each(const char* key, size_t maxCount, F fn) const {
        if (!has(key)) return;
        const json& v = j_.at(key);
        if (!v.is_array()) raise(at(key), "must be a list");
        if (v.size() > maxCount)
            raise(at(key), "has " + std::to_string(v.size()) + " entries; at most " + std::to_string(maxCount) + " are allowed");
        for (size_t i = 0; i < v.size(); ++i) fn(v[i], at(key) + "[" + std::to_string(i) + "]");
    }

    [[noreturn]] void raise(const std::string& where, const std::string& what) const;
    // d as a float within [lo, hi], checked before and after narrowing.
    float narrow(double d, float lo, float hi, const std::string& where) const;

private:
    void checkLength(const char* key) const;

    const json& j_;
    std::string where_;
    Fail fail_;
};

// JsonFields bound to one file's fail function: `using Fields = FieldsOf<fail>;`.
template <JsonFields::Fail F>
class FieldsOf : public JsonFields {
public:
    FieldsOf(const json& j, std::string where, std::initializer_list<const char*> known)
        : JsonFields(j, std::move(where), known, F) {}
};

}  // namespace qf::content
