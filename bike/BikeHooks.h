#pragma once
// What the bike reads from controllers that arrive later (the gameplay scene's HUD
// and controller, the garage controller). Each hook is empty until its owner fills
// it in; an empty hook reads as "that controller is absent" and its step is skipped.
#include <functional>
#include <optional>

#include "engine/core/Engine.h"

namespace qf {

class BikeControl;

struct BikeHooks {
    // Fill of the HUD's two fuel gauges, main tank first.
    struct FuelGauges {
        float fuelImageScale = 0;
        float fuel2xImageScale = 0;
    };

    // The garage controller is live: the bike is only on display.
    static inline std::function<bool()> inGarage;
    // The HUD controller's fuel gauges; nullopt without a HUD.
    static inline std::function<std::optional<FuelGauges>()> fuelGauges;
    // The HUD's level-complete entry point.
    static inline std::function<void()> levelComplete;
    // The gameplay controller's park-check effect template (may be an empty template).
    static inline std::function<Template()> parkCheckParticle;
    // The gameplay controller's spawned bike.
    static inline std::function<BikeControl*()> currentBikeControl;

    static bool garage() { return inGarage && inGarage(); }
    static void reset() {
        inGarage = nullptr;
        fuelGauges = nullptr;
        levelComplete = nullptr;
        parkCheckParticle = nullptr;
        currentBikeControl = nullptr;
    }
};

}  // namespace qf
