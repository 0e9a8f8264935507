/*
 * Converts between tick counts, calendar fields, system time points and fixed-format text. The
 * arithmetic between ticks and fields knows no time zone; the time point conversions add the zone
 * through localtime_r and mktime and reuse that arithmetic.
 */
#include "platform/LocalClock.h"

namespace qf {

namespace {
using namespace std::chrono;
constexpr sys_days kEpoch = sys_days{year{1} / January / 1};

// Rounds down where plain division rounds toward zero: -1 by 12 gives -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t ticksFromLocalTime(const std::tm& local, int64_t subSecondTicks) {
    // Out-of-range fields roll over as they would in mktime: month first, then days.
    int64_t month = local.tm_mon;
    // Month -1 of tm_year 124 becomes month 11 of 2023, which is December.
    int64_t y = int64_t(local.tm_year) + 1900 + floorDiv(month, 12);
    month -= floorDiv(month, 12) * 12;
    sys_days first = sys_days{year{int(y)} / std::chrono::month{unsigned(month + 1)} / 1};
    // The day is an offset from the first of the month, so April 31 lands on May 1 and day 0 on
    // the last day of the month before.
    int64_t days = (first - kEpoch).count() + local.tm_mday - 1;
    int64_t seconds = int64_t(local.tm_hour) * 3600 + int64_t(local.tm_min) * 60 + local.tm_sec;
    return days * kTicksPerDay + seconds * kTicksPerSecond + subSecondTicks;
}

std::tm localTimeFromTicks(int64_t ticks, int64_t* subSecondTicks) {
    int64_t days = floorDiv(ticks, kTicksPerDay);
    // Never negative, thanks to floorDiv: tick -1 is day -1 at 23:59:59 with 9,999,999 ticks left
    // over.
    int64_t rest = ticks - days * kTicksPerDay;
    sys_days day = kEpoch + std::chrono::days{days};
    year_month_day ymd{day};
    std::tm out{};
    out.tm_year = int(ymd.year()) - 1900;
    out.tm_mon = int(unsigned(ymd.month())) - 1;
    out.tm_mday = int(unsigned(ymd.day()));
    int64_t seconds = rest / kTicksPerSecond;
    out.tm_hour = int(seconds / 3600);
    out.tm_min = int(seconds / 60 % 60);
    out.tm_sec = int(seconds % 60);
    out.tm_wday = int(weekday{day}.c_encoding());
    out.tm_yday = int((day - sys_days{ymd.year() / January / 1}).count());
    out.tm_isdst = -1;
    if (subSecondTicks) *subSecondTicks = rest % kTicksPerSecond;
    return out;
}

int64_t ticksFromTimePoint(system_clock::time_point t) {
    auto since = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(t.time_since_epoch());
    // Half a second before 1970 is -5,000,000 ticks, which splits into second -1 and 5,000,000
    // ticks.
    int64_t whole = floorDiv(since.count(), kTicksPerSecond);
    std::time_t tt = std::time_t(whole);
    std::tm local{};
    localtime_r(&tt, &local);
    return ticksFromLocalTime(local, since.count() - whole * kTicksPerSecond);
}

system_clock::time_point timePointFromTicks(int64_t ticks) {
    int64_t sub = 0;
    std::tm local = localTimeFromTicks(ticks, &sub);
    // A wall time that occurs twice when clocks go back maps to one of its two instants, so a
    // round trip through ticks can shift.
    std::time_t tt = mktime(&local);  // tm_isdst -1: the zone decides
    return system_clock::from_time_t(tt) + duration_cast<system_clock::duration>(
                                               duration<int64_t, std::ratio<1, kTicksPerSecond>>(sub));
}

int64_t localClockTicksNow() { return ticksFromTimePoint(system_clock::now()); }

std::optional<int64_t> ticksFromLocalText(std::string_view text) {
    // Fixed positions: digits everywhere but the separators.
    static constexpr std::string_view shape = "0000-00-00T00:00:00";
    if (text.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape stands for any digit; this check lets field() convert characters
        // without testing them.
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto field = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2), s = field(17, 2);
    // Without this check 2023-02-29 would roll over to March 1 in ticksFromLocalTime.
    if (y < 1 || !year_month_day{year{y} / month{unsigned(mo)} / day{unsigned(d)}}.ok()) return std::nullopt;
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return ticksFromLocalTime(t);
}

}  // namespace qf
