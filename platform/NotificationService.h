#pragma once
#include <cstdint>
#include <string>

namespace qf {

// The desktop's notification service (org.freedesktop.Notifications on the
// session bus): shows a notification now, or takes one of ours back.
class NotificationService {
public:
    virtual ~NotificationService() = default;
    // The server's id of the shown notification, 0 when none could be shown.
    virtual uint32_t notify(const std::string& appName, const std::string& icon, const std::string& title,
                            const std::string& body) = 0;
    virtual bool close(uint32_t serverId) = 0;
};

// Over D-Bus on the session bus (GDBus); every call is bounded by a timeout.
class DbusNotificationService : public NotificationService {
public:
    uint32_t notify(const std::string& appName, const std::string& icon, const std::string& title,
                    const std::string& body) override;
    bool close(uint32_t serverId) override;
};

}  // namespace qf
