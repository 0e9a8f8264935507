#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The wait the daily calendar and the reward wheel share: one claim time under
// "LastChestOpen", as the decimal text of the local clock's ticks.
class RewardTimer {
public:
    static constexpr const char* kLastChestOpen = "LastChestOpen";

    // The local clock now, in ticks.
    static uint64_t now();
    // The whole text as an unsigned tick count; none for anything else.
    static std::optional<uint64_t> parseTicks(std::string_view text);
    // The stored claim time; none when absent, empty or not a tick count.
    static std::optional<uint64_t> stored();
    static void store(uint64_t ticks);

    // Seconds still to wait: the unsigned tick difference in whole milliseconds,
    // taken from msToWait, in single precision. A clock set back makes the
    // difference huge, so the wait is over.
    static float remainingSeconds(uint64_t now, uint64_t last, float msToWait);
    // H, MM and SS of the truncated seconds, each after its separator:
    // countdown(7509, "h ", "m ") is " 2h 05m 09s".
    static std::string countdown(float seconds, const char* afterHours, const char* afterMinutes);
    // The reminder's delay: msToWait truncated, in whole seconds.
    static int reminderSeconds(float msToWait);

    // Where a claim or a free spin asks for the reminder notification: the local
    // notification scheduler's SendNotification(seconds) fills it while it lives.
    // Empty, no reminder is scheduled.
    static inline std::function<void(int seconds)> sendNotification;
    static void scheduleReminder(float msToWait);
};
