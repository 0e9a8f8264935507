/*
 * Reads content files and takes typed, range-checked values out of one JSON object. A JsonFields
 * is made for an object with the keys it may hold, and each getter then checks presence, type and
 * range before it returns a value. Problems go through raise() with the full path of the field,
 * built by at(), to the fail function the caller supplied. Getters with a fallback return it
 * unchecked when the key is missing; the others treat a missing key as an error.
 */
#include "data/JsonFields.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace qf::content {

// Returns the reason for a failure, or an empty text on success. The output text is assigned only
// at the end, so a failed read leaves it as it was.
std::string readContentFileWhy(const std::string& path, std::string& text) {
    // A folder reads as nothing and a pipe or a device never ends: say what it is instead.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::strerror(errno);
    std::stringstream s;
    s << in.rdbuf();
    // Looks at the input stream and not at s: inserting an empty file sets the fail bit on s, yet
    // an empty file is a valid read here.
    if (in.bad()) return "it could not be read";
    text = s.str();
    return "";
}

bool readContentFile(const std::string& path, std::string& text) { return readContentFileWhy(path, text).empty(); }

// Refusing unknown keys turns a misspelt optional key into an error; otherwise its fallback would
// quietly be used.
JsonFields::JsonFields(const json& j, std::string where, std::initializer_list<const char*> known, Fail fail)
    : j_(j), where_(std::move(where)), fail_(fail) {
    if (!j.is_object()) raise(where_, "must be an object");
    const std::set<std::string> names(known.begin(), known.end());
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!names.count(it.key())) raise(at(it.key().c_str()), "unknown key");
}

// Callers rely on this not returning: raw() goes on to read the key, and narrow() has no return
// value after it.
void JsonFields::raise(const std::string& where, const std::string& what) const {
    fail_(where, what);
    std::abort();  // a fail function that returns is a programming error
}

// Key "name" in bikes[3] gives "bikes[3].name"; without a parent path the key stands alone.
std::string JsonFields::at(const char* key) const { return where_.empty() ? key : where_ + "." + key; }

const JsonFields::json& JsonFields::raw(const char* key) const {
    if (!has(key)) raise(at(key), "missing");
    return j_.at(key);
}

float JsonFields::number(const char* key, float fallback, float lo, float hi, bool required) const {
    if (!has(key)) {
        if (required) raise(at(key), "missing");
        return fallback;
    }
    const json& v = j_.at(key);
    if (!v.is_number()) raise(at(key), "must be a number");
    return narrow(v.get<double>(), lo, hi, at(key));
}

float JsonFields::narrow(double d, float lo, float hi, const std::string& where) const {
    // Checked again as the float the game uses: a value that only the double
    // holds (a denormal, an overflow) is as bad as one out of range.
    if (std::isfinite(d) && d >= lo && d <= hi) {
        const float f = float(d);
        if (std::isfinite(f) && (f == 0.0f || std::isnormal(f)) && f >= lo && f <= hi) return f;
    }
    std::ostringstream s;
    s << d << " is outside [" << lo << ", " << hi << "]";
    raise(where, s.str());
}

int JsonFields::integer(const char* key, int lo, int hi) const {
    const json& v = raw(key);
    // Goes by how the number is written: 3.0 is stored as a floating-point value and is refused.
    if (!v.is_number_integer()) raise(at(key), "must be a whole number");
    // Tested before the signed conversion, where a huge unsigned value such as
    // 18446744073709551615 would become -1 and could pass a negative lower limit.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > (unsigned long long)hi)
        raise(at(key), v.dump() + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    const long long n = v.get<long long>();
    if (n < lo || n > hi)
        raise(at(key), std::to_string(n) + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return int(n);
}

bool JsonFields::flag(const char* key, bool fallback, bool required) const {
    if (!has(key)) {
        if (required) raise(at(key), "missing");
        return fallback;
    }
    // Numbers do not count as flags, so 0 and 1 are refused.
    if (!j_.at(key).is_boolean()) raise(at(key), "must be true or false");
    return j_.at(key).get<bool>();
}

std::string JsonFields::text(const char* key, std::string fallback, bool required) const {
    if (!has(key)) {
        if (required) raise(at(key), "missing");
        return fallback;
    }
    if (!j_.at(key).is_string()) raise(at(key), "must be a text");
    checkLength(key);
    return j_.at(key).get<std::string>();
}

std::string JsonFields::nonEmptyText(const char* key) const {
    const json& v = raw(key);
    if (!v.is_string() || v.get<std::string>().empty()) raise(at(key), "must be a non-empty text");
    checkLength(key);
    return v.get<std::string>();
}

// Call only after the value is known to be a string, since get_ref throws its own exception for
// other types. The limit counts bytes, so accented letters use up more than one.
void JsonFields::checkLength(const char* key) const {
    // Texts end up in messages and in the places of other fields: a huge one would
    // be copied into every one of them.
    const size_t n = j_.at(key).get_ref<const std::string&>().size();
    if (n > kMaxTextLength)
        raise(at(key), "is " + std::to_string(n) + " bytes long; at most " + std::to_string(kMaxTextLength) +
                           " are allowed");
}

Color JsonFields::color(const char* key) const {
    const std::string t = text(key, "", true);
    Color c;
    if (!Color::fromHex(t.c_str(), c)) raise(at(key), "\"" + t + "\" is not a colour of the form #rrggbb or #rrggbbaa");
    return c;
}

// Only a missing key gives the fallback; a malformed colour is still an error.
Color JsonFields::color(const char* key, Color fallback) const { return has(key) ? color(key) : fallback; }

int JsonFields::integer(const char* key, int fallback, int lo, int hi) const {
    return has(key) ? integer(key, lo, hi) : fallback;
}

std::vector<float> JsonFields::numbers(const char* key, size_t minCount, size_t maxCount, float lo, float hi) const {
    const json& v = raw(key);
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        // Only for the message: equal limits read as "3 numbers", different ones as "2 to 12
        // numbers".
        const std::string count = minCount == maxCount ? std::to_string(minCount)
                                                       : std::to_string(minCount) + " to " + std::to_string(maxCount);
        raise(at(key), "must be a list of " + count + " numbers");
    }
    std::vector<float> out;
    for (size_t i = 0; i < v.size(); ++i) {
        // Each element has its own path, so a bad third gear is reported as gears[2].
        const std::string where = at(key) + "[" + std::to_string(i) + "]";
        if (!v[i].is_number()) raise(where, "must be a number");
        out.push_back(narrow(v[i].get<double>(), lo, hi, where));
    }
    return out;
}

Vec3 JsonFields::vec3(const char* key, Vec3 fallback, bool required, float limit) const {
    if (!has(key)) {
        if (required) raise(at(key), "missing");
        return fallback;
    }
    const json& v = j_.at(key);
    if (!v.is_array() || v.size() != 3) raise(at(key), "must be [x, y, z]");
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        if (!v[size_t(i)].is_number()) raise(at(key), "must be [x, y, z]");
        // The limit applies to each axis on both sides: 3 allows -3 to 3. A range error names the
        // component, while a wrong type names the whole vector.
        out[i] = narrow(v[size_t(i)].get<double>(), -limit, limit, at(key) + "[" + std::to_string(i) + "]");
    }
    return out;
}

}  // namespace qf::content
