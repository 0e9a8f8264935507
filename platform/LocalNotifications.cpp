/*
 * Hands callers the backend last given to setCurrent(), or a shared do-nothing one whose send()
 * returns 0.
 */
#include "platform/LocalNotifications.h"

namespace qf {
namespace {

class NoNotifications : public LocalNotifications {
public:
    void registerChannel(const NotificationChannel&) override {}
    NotificationStatus status(int) override { return NotificationStatus::Unknown; }
    void cancel(int) override {}
    void cancelAll() override {}
    int send(const LocalNotification&, const std::string&) override { return 0; }
};

LocalNotifications* g_current = nullptr;

}  // namespace

LocalNotifications& LocalNotifications::current() {
    static NoNotifications none;
    return g_current ? *g_current : none;
}

// Only the pointer is kept, so the backend must stay alive until it is replaced or null is set.
void LocalNotifications::setCurrent(LocalNotifications* backend) { g_current = backend; }

}  // namespace qf
