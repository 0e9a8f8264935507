/*
 * Holds the store key for coins, builds one key per bike by appending its number, so bike 3 gives
 * "bikePurchased3", and fixes the free coin amount.
 */
#pragma once
#include <string>

// Key names and amounts shared across the game.
struct Constants {
    static inline const std::string TotalScore = "TotalScore";
    static constexpr int watchVideoFreeCoins = 1000;
    static inline const std::string bikePurchased = "bikePurchased";
    static inline const std::string bikeWatchVideo = "bikeWatchVideo";

    static std::string bikePurchasedKey(int bike) { return bikePurchased + std::to_string(bike); }
    static std::string bikeWatchVideoKey(int bike) { return bikeWatchVideo + std::to_string(bike); }
};
