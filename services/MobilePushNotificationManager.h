#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The reminder that the next daily reward or free spin is ready: one channel, at
// most one reminder pending (each new one cancels the others), and a delivered
// reminder taken out of the tray when the game starts again.
class MobilePushNotificationManager : public qf::Component {
public:
    static inline qf::Ref<MobilePushNotificationManager> Instance;
    static constexpr const char* kChannelId = "channel_id";
    static constexpr const char* kTitle = "CLAIM REWARD!";
    static constexpr const char* kText = "YOUR DAILY REWARD IS READY!";
    static constexpr const char* kLargeIcon = "app_icon_large";

    // The id of the last scheduled reminder, stored under "identifier".
    static int identifier();
    static void setIdentifier(int id);

    void onWake() override;
    void onDestroy() override;
    void onFirstFrame() override;
    void onFrame() override;

    void InitializedPushNotification();
    // Cancels every reminder and schedules one `seconds` from now.
    void SendNotification(int seconds);
    // How callers turn their waiting time (ms) into seconds: truncated, then whole seconds.
    static int secondsFromMilliseconds(double ms) { return int(ms) / 1000; }

private:
    bool subscribed_ = false;
};
