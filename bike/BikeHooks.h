#pragma once
// What the bike reads from the menu scene's controller, which is absent from every
// ride. An empty hook reads as "that controller is absent" and its step is skipped.
#include <functional>

namespace qf {

struct BikeHooks {
    // The garage controller is live: the bike is only on display.
    static inline std::function<bool()> inGarage;

    static bool garage() { return inGarage && inGarage(); }
    static void reset() { inGarage = nullptr; }
};

}  // namespace qf
