#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

namespace qf {

// The local clock as the game stores it: 100-ns ticks since 0001-01-01 00:00 of the
// local wall clock (no time zone kept), so a stored timestamp reads back as the same
// calendar time after a time zone change.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;

// Calendar fields as in std::tm (tm_year from 1900, tm_mon 0-based); tm_isdst and the
// weekday fields are ignored. subSecondTicks adds 0..9'999'999 within the second.
int64_t ticksFromLocalTime(const std::tm& local, int64_t subSecondTicks = 0);
// The calendar fields of a tick count (tm_isdst set to -1, weekday and year day filled).
std::tm localTimeFromTicks(int64_t ticks, int64_t* subSecondTicks = nullptr);

// Conversions through the process's time zone.
int64_t ticksFromTimePoint(std::chrono::system_clock::time_point t);
std::chrono::system_clock::time_point timePointFromTicks(int64_t ticks);

int64_t localClockTicksNow();

// "YYYY-MM-DDTHH:MM:SS" (a real calendar date, years 1 to 9999) as ticks; none when
// the text is anything else.
std::optional<int64_t> ticksFromLocalText(std::string_view text);

}  // namespace qf
