#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// A floating message under the HUD: callers copy the template, write the text,
// and the copy removes itself 5 seconds of game time after it shows.
class GameplayNotification : public qf::Component {
public:
    qf::Ref<qf::Text> NotificationDescriptionText;

    static constexpr float kLifetime = 5.0f;

    void onEnable() override;
};
