#pragma once
#include <string>

#include "engine/core/Component.h"

// The menu scene's controller. The statics are the player profile: each accessor
// reads or writes the engine's store at once, nothing is cached.
class GarageUI : public qf::Component {
public:
    static constexpr int CareerModeTotalLevels = 14;
    static constexpr int ParkingModeTotalLevels = 25;
    static constexpr int ImpossibleTracksModeTotalLevels = 10;

    static int CurrentGameMode();
    static void setCurrentGameMode(int mode);
    static int CurrentLevel();
    static void setCurrentLevel(int level);
    // Progress of the mode CurrentGameMode holds at the moment of the call.
    static int TotalLevelCleared();
    static void setTotalLevelCleared(int cleared);
    static int GameQualityLevel();
    static void setGameQualityLevel(int level);
    static bool IsHighEnd();
    static void setIsHighEnd(bool on);
    static bool MusicPref();
    static void setMusicPref(bool on);
    static bool SoundPref();
    static void setSoundPref(bool on);
    static float musicVolume();
    static void setMusicVolume(float volume);
    static float sfxVolume();
    static void setSfxVolume(float volume);
    static bool IsTraffic();
    static void setIsTraffic(bool on);
    static int RateUsCount();
    static void setRateUsCount(int count);
    static int RateUsNoCount();
    static void setRateUsNoCount(int count);
    static int isAlreadyRateUs();
    static void setIsAlreadyRateUs(int value);

    static std::string bikePurchasedKey(int bike);
    static std::string bikeWatchVideoKey(int bike);
    static std::string totalLevelClearedKey(int mode);

    // Bike 0 comes with the game; the others once bought or unlocked.
    static bool isBikeOwned(int bike);
    // Read-modify-write of the coin balance; no overflow or sign checks.
    static void addCoins(int delta);

    // Start of the menu scene: the one-time defaults of a fresh install, then
    // music and sound switched back on.
    static void runFirstRunInitialisation();
};
