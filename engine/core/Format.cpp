/*
 * Turns numbers into display text. Integers become digit strings whose sign is put back last, and
 * floats go through the standard conversions before being tidied. No state is kept between calls.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qf::format {

std::string money(long long amount) {
    if (amount == 0) return "";
    bool negative = amount < 0;
    // Negating in unsigned arithmetic also works for the lowest long long, whose positive
    // counterpart does not fit in long long.
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(amount)
                                    : static_cast<unsigned long long>(amount);
    std::string digits = std::to_string(v);
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // Digits arrive from the right, so 1234567 grows as 567, then 4,567, then 1,234,567;
        // testing count first keeps a comma off the end.
        if (count && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return negative ? "-" + out : out;
}

std::string padded(long long value, int digits) {
    bool negative = value < 0;
    unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    std::string s = std::to_string(v);
    if (int(s.size()) < digits) s.insert(0, size_t(digits) - s.size(), '0');
    return negative ? "-" + s : s;
}

std::string minutesSeconds(int totalSeconds) {
    return padded(totalSeconds / 60) + ":" + padded(totalSeconds % 60);
}

std::string general(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);  // shortest round trip
    std::string s(buf, r.ptr);
    // Plain notation for the magnitudes the game shows.
    if (s.find('e') != std::string::npos && std::fabs(value) >= 1e-5f && std::fabs(value) < 1e15f) {
        // The lowest precision that reads back to the same float wins: 100000 arrives here as
        // 1e+05 and leaves at p = 0 as 100000.
        for (int p = 0; p < 20; ++p) {
            std::snprintf(buf, sizeof buf, "%.*f", p, double(value));
            if (std::strtof(buf, nullptr) == value) return buf;
        }
    }
    return s;
}

std::string fixed(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Rounding before printing settles ties: 0.25 at one decimal goes through 2.5 and 3 to 0.3.
    double rounded = std::round(value * scale) / scale;  // half away from zero
    if (rounded == 0) rounded = 0;                       // no "-0.0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    return buf;
}

}  // namespace qf::format
