#pragma once
#include <string>

namespace qf::format {

// Money: groups of three digits with ",", no decimals; 0 gives an empty text.
std::string money(long long amount);
// Integer padded with zeros to at least `digits` digits ("{0:00}" style); the sign stays in front.
std::string padded(long long value, int digits = 2);
// "mm:ss" from whole seconds, each at least two digits.
std::string minutesSeconds(int totalSeconds);
// The shortest decimal text that reads back to the same float: 119.9, 120, -1.
std::string general(float value);
// Fixed decimals, rounded half away from zero ("{0:0.0}" is fixed(v, 1), "{0:0.}" is fixed(v, 0)).
std::string fixed(double value, int decimals);

}  // namespace qf::format
