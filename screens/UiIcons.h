#pragma once
#include "engine/render/Image.h"

namespace qf::content {

// The game's own button and gauge icons, drawn in code: white shapes with soft
// edges on a clear background, tinted by the image that shows them.
enum class Icon {
    None,
    Pause,
    Play,
    View,
    Reset,
    Lights,
    Nitro,
    HandBrake,
    Gas,
    Brake,
    Left,
    Right,
    Coin,
    Fuel,
    Home,
    Garage,
    Settings,
    Video,
    Clock,
    Flag,
    Parking,
    Ring,  // a round gauge's track and fill
    // What a city mission asks, and that it is done.
    Case,
    Bomb,
    Bag,
    Heart,
    Car,
    Heli,
    Check,
};

// One picture per icon, made once.
Sprite iconSprite(Icon icon);

}  // namespace qf::content
