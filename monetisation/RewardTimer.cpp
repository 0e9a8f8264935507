/*
 * Keeps one claim time in the engine's key-value store and turns it into a remaining wait, a
 * countdown text and a reminder delay. The arithmetic takes its inputs as arguments; only now(),
 * stored() and store() touch the clock or the store.
 */
#include "monetisation/RewardTimer.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/store/KeyValueStore.h"
#include "platform/AppServices.h"

uint64_t RewardTimer::now() { return uint64_t(qf::AppServices::current().localClockTicks()); }

std::optional<uint64_t> RewardTimer::parseTicks(std::string_view text) {
    uint64_t v = 0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, v);
    // from_chars stops at the first non-digit and still reports success, so "12a" is caught only
    // by the end check. A number too large for 64 bits sets ec.
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

std::optional<uint64_t> RewardTimer::stored() {
    return parseTicks(qf::Engine::current().store().getString(kLastChestOpen, ""));
}

void RewardTimer::store(uint64_t ticks) { qf::Engine::current().store().setString(kLastChestOpen, std::to_string(ticks)); }

float RewardTimer::remainingSeconds(uint64_t now, uint64_t last, float msToWait) {
    // 10000 ticks make a millisecond: 20,000,000 elapsed ticks of a 5000 ms wait leave 3 seconds.
    const uint64_t elapsedMs = (now - last) / 10000;
    return (msToWait - float(elapsedMs)) / 1000.0f;
}

std::string RewardTimer::countdown(float seconds, const char* afterHours, const char* afterMinutes) {
    // Whole seconds first, so the seconds never read 60.
    const long long s = seconds > 0 ? (long long)std::trunc(std::fmin(seconds, 1e15f)) : 0;
    return " " + std::to_string(s / 3600) + afterHours + qf::format::padded(s % 3600 / 60) + afterMinutes +
           qf::format::padded(s % 60) + "s";
}

int RewardTimer::reminderSeconds(float msToWait) {
    if (!std::isfinite(msToWait)) return 0;
    // Clamped before the cast to int: 5999 gives 5 seconds, a negative wait 0.
    const double ms = std::trunc(std::fmin(std::fmax(double(msToWait), 0.0), double(std::numeric_limits<int>::max())));
    return int(ms) / 1000;
}

void RewardTimer::scheduleReminder(float msToWait) {
    if (sendNotification) sendNotification(reminderSeconds(msToWait));
}
