#include "services/MobilePushNotificationManager.h"

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "monetisation/RewardTimer.h"
#include "platform/AppServices.h"
#include "platform/LocalNotifications.h"

namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
}

int MobilePushNotificationManager::identifier() { return qf::Engine::current().store().getInt("identifier", 0); }
void MobilePushNotificationManager::setIdentifier(int id) { qf::Engine::current().store().setInt("identifier", id); }

void MobilePushNotificationManager::onWake() {
    Instance = this;
    // The calendar and the wheel ask for their reminders here while this lives.
    qf::Ref<MobilePushNotificationManager> self(this);
    RewardTimer::sendNotification = [self](int seconds) {
        if (MobilePushNotificationManager* m = self.get()) m->SendNotification(seconds);
    };
}

void MobilePushNotificationManager::onDestroy() {
    if (Instance.get() != this) return;
    Instance.reset();
    RewardTimer::sendNotification = nullptr;
}

void MobilePushNotificationManager::onFirstFrame() { InitializedPushNotification(); }

void MobilePushNotificationManager::onFrame() {
    qf::LocalNotifications::current().pump(qf::AppServices::current().localClockTicks());
}

void MobilePushNotificationManager::InitializedPushNotification() {
    qf::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 3;
    qf::LocalNotifications& n = qf::LocalNotifications::current();
    n.registerChannel(channel);
    // The player is back: a reminder already shown leaves the tray.
    int id = identifier();
    if (id != 0 && n.status(id) == qf::NotificationStatus::Delivered) n.cancel(id);
}

void MobilePushNotificationManager::SendNotification(int seconds) {
    qf::LocalNotifications& n = qf::LocalNotifications::current();
    n.cancelAll();
    qf::LocalNotification reminder;
    reminder.title = kTitle;
    reminder.text = kText;
    reminder.largeIcon = kLargeIcon;
    reminder.fireTicks = qf::AppServices::current().localClockTicks() + int64_t(seconds) * kTicksPerSecond;
    int id = n.send(reminder, kChannelId);
    // A reminder that could not be scheduled leaves no id behind to close later.
    if (id != 0) setIdentifier(id);
    if (!subscribed_) {
        // Reminders received while playing change nothing in the game.
        n.onReceived.add([](int, std::string, std::string, std::string) {});
        subscribed_ = true;
    }
}
