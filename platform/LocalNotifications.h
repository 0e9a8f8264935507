#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/EventList.h"

namespace qf {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
    bool badge = false, lights = false, vibration = false, bypassDoNotDisturb = false;
    int lockScreenVisibility = 0;
};

struct LocalNotification {
    std::string title, text;
    std::string smallIcon;          // empty: the platform's default
    std::string largeIcon;          // an icon packaged with the game
    int64_t fireTicks = 0;          // local clock, 100-ns ticks since 0001-01-01
};

enum class NotificationStatus { Unknown, Scheduled, Delivered };

// The device's local (device-scheduled) notifications. Ids are this backend's
// own; 0 never names a notification.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    virtual NotificationStatus status(int id) = 0;
    virtual void cancel(int id) = 0;
    virtual void cancelAll() = 0;
    // Schedules one; its id, or 0 when it could not be scheduled.
    virtual int send(const LocalNotification& n, const std::string& channelId) = 0;
    // The notification that opened the game, if one did.
    virtual std::optional<int> launchIntent() { return std::nullopt; }
    // Delivers what is due while the game runs (main thread, every frame).
    virtual void pump(int64_t /*nowTicks*/) {}

    // Raised for a notification delivered while the game runs: id, title, text, channel.
    EventList<int, std::string, std::string, std::string> onReceived;

    // The running backend; one that schedules nothing while none was set.
    static LocalNotifications& current();
    static void setCurrent(LocalNotifications* backend);
};

}  // namespace qf
