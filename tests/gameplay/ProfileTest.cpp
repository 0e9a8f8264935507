/*
 * Checks the profile values that GarageUI keeps in the engine's key-value store: first-run
 * defaults, coins, level progress, bike ownership, flags and settings. The tests work from both
 * sides, calling GarageUI and then reading the raw key, or writing the raw key and then asking
 * GarageUI. This pins the key names and stored values as well as the accessors, so renaming a key
 * breaks a test here just as it would lose a player's saved data. The fixture gives each test its
 * own engine, whose store GarageUI's static functions reach without being handed it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Constants.h"
#include "gameplay/GameMode.h"
#include "ui/GarageUI.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    // The engine has to stay declared above the reference, because members are initialised in
    // declaration order and store is bound by calling engine.store().
    qf::Engine engine;
    qf::KeyValueStore& store = engine.store();
};

TEST_F(ProfileTest, FreshInstallStartsWithTheFirstRunDefaults) {
    GarageUI::runFirstRunInitialisation();
    EXPECT_EQ(store.getInt("IsFirstTime"), 1);
    EXPECT_EQ(store.getInt("TotalScore"), 100);
    EXPECT_EQ(GarageUI::CurrentGameMode(), CareerMode);
    EXPECT_EQ(GarageUI::CurrentLevel(), 0);
    EXPECT_FLOAT_EQ(GarageUI::musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(GarageUI::sfxVolume(), 0.8f);
    // The default of -1 tells a stored 0 from a missing key, which would read as -1.
    for (const char* key : {"0TotalLevelCleared", "1TotalLevelCleared", "2TotalLevelCleared"}) {
        EXPECT_TRUE(store.hasKey(key)) << key;
        EXPECT_EQ(store.getInt(key, -1), 0) << key;
    }
    // Mode 3 gets no progress key at first run; its progress reads as 0 until something is stored.
    EXPECT_FALSE(store.hasKey("3TotalLevelCleared"));
    EXPECT_TRUE(GarageUI::MusicPref());
    EXPECT_TRUE(GarageUI::SoundPref());
}

TEST_F(ProfileTest, FirstRunHappensOnlyOnce) {
    GarageUI::runFirstRunInitialisation();
    GarageUI::addCoins(-40);
    GarageUI::setCurrentGameMode(ParkingMode);
    GarageUI::setTotalLevelCleared(7);
    GarageUI::setMusicVolume(0.1f);
    // The second call has to leave changed values alone: the 100 starting coins less 40 stay at 60
    // instead of going back to 100.
    GarageUI::runFirstRunInitialisation();
    EXPECT_EQ(store.getInt(Constants::TotalScore), 60);
    EXPECT_EQ(GarageUI::CurrentGameMode(), ParkingMode);
    EXPECT_EQ(store.getInt("1TotalLevelCleared"), 7);
    EXPECT_FLOAT_EQ(GarageUI::musicVolume(), 0.1f);
}

TEST_F(ProfileTest, EveryMenuStartSwitchesMusicAndSoundBackOn) {
    GarageUI::runFirstRunInitialisation();
    // One switch goes off through the raw key and the other through its setter. Unlike the coins
    // and the volume, both must come back as 1 on the next initialisation.
    store.setInt("MusicPref", 0);
    GarageUI::setSoundPref(false);
    EXPECT_FALSE(GarageUI::MusicPref());
    GarageUI::runFirstRunInitialisation();
    EXPECT_EQ(store.getInt("MusicPref"), 1);
    EXPECT_EQ(store.getInt("SoundPref"), 1);
}

TEST_F(ProfileTest, ProgressKeyFollowsTheCurrentMode) {
    // Each mode gets a different number, 10 + mode, so reading through another mode's key would
    // show.
    for (int mode : {CareerMode, ParkingMode, ImpossibleTracksMode})
        store.setInt(std::to_string(mode) + "TotalLevelCleared", 10 + mode);
    for (int mode : {CareerMode, ParkingMode, ImpossibleTracksMode}) {
        GarageUI::setCurrentGameMode(mode);
        EXPECT_EQ(GarageUI::TotalLevelCleared(), 10 + mode) << mode;
    }
    // Nothing is stored for mode 3 yet, so the read gives 0. The write then creates that mode's
    // key and leaves the 12 of mode 2 as it was.
    GarageUI::setCurrentGameMode(FreeMode);
    EXPECT_EQ(GarageUI::TotalLevelCleared(), 0);
    GarageUI::setTotalLevelCleared(4);
    EXPECT_EQ(store.getInt("3TotalLevelCleared"), 4);
    EXPECT_EQ(store.getInt("2TotalLevelCleared"), 12);
}

TEST_F(ProfileTest, BikeZeroIsOwnedWithoutAKeyOthersNeedExactlyOne) {
    EXPECT_TRUE(GarageUI::isBikeOwned(0));
    EXPECT_FALSE(store.hasKey("bikePurchased0"));
    struct Case {
        int stored;
        bool owned;
    };
    // For bike 3 only a stored 1 means owned; 2 is non-zero and still reads as not owned. Bike 0
    // ignores its key, so even a stored 0 cannot take it away.
    for (auto [stored, owned] : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        store.setInt("bikePurchased3", stored);
        EXPECT_EQ(GarageUI::isBikeOwned(3), owned) << stored;
        store.setInt("bikePurchased0", stored);
        EXPECT_TRUE(GarageUI::isBikeOwned(0)) << stored;
    }
    EXPECT_FALSE(GarageUI::isBikeOwned(5));
    EXPECT_EQ(GarageUI::bikePurchasedKey(12), "bikePurchased12");
    EXPECT_EQ(GarageUI::bikeWatchVideoKey(7), "bikeWatchVideo7");
}

TEST_F(ProfileTest, FlagsReadTrueOnlyForAStoredOne) {
    struct Flag {
        const char* key;
        bool (*read)();
        void (*write)(bool);
    };
    const Flag flags[] = {
        {"IsHighEnd", &GarageUI::IsHighEnd, &GarageUI::setIsHighEnd},
        {"MusicPref", &GarageUI::MusicPref, &GarageUI::setMusicPref},
        {"SoundPref", &GarageUI::SoundPref, &GarageUI::setSoundPref},
        {"", &GarageUI::IsTraffic, &GarageUI::setIsTraffic},
    };
    for (const auto& f : flags) {
        // This has to come before the first setInt for the key, as it checks what an absent key
        // reads as.
        EXPECT_FALSE(f.read()) << '"' << f.key << "\" absent";
        for (auto [stored, reads] : {std::pair{1, true}, {2, false}, {-1, false}, {0, false}}) {
            store.setInt(f.key, stored);
            EXPECT_EQ(f.read(), reads) << '"' << f.key << "\" = " << stored;
        }
        f.write(true);
        EXPECT_EQ(store.getInt(f.key, -1), 1) << f.key;
        f.write(false);
        EXPECT_EQ(store.getInt(f.key, -1), 0) << f.key;
    }
}

TEST_F(ProfileTest, AccessorsGoStraightToTheStore) {
    struct IntProperty {
        const char* key;
        int (*read)();
        void (*write)(int);
    };
    const IntProperty props[] = {
        {"CurrentGameMode", &GarageUI::CurrentGameMode, &GarageUI::setCurrentGameMode},
        {"CurrentLevel", &GarageUI::CurrentLevel, &GarageUI::setCurrentLevel},
        {"GameQualityLevel", &GarageUI::GameQualityLevel, &GarageUI::setGameQualityLevel},
        {"RateUsCount", &GarageUI::RateUsCount, &GarageUI::setRateUsCount},
        {"RateUsNoCount", &GarageUI::RateUsNoCount, &GarageUI::setRateUsNoCount},
        {"isAlreadyRateUs", &GarageUI::isAlreadyRateUs, &GarageUI::setIsAlreadyRateUs},
    };
    for (const auto& p : props) {
        EXPECT_EQ(p.read(), 0) << p.key;
        // The same 9 and -3 go through every property, which shows that neither the setters nor
        // the getters clamp or check a range.
        p.write(9);
        EXPECT_EQ(store.getInt(p.key), 9) << p.key;
        store.setInt(p.key, -3);  // written behind the accessor's back
        // The new value must show at once, so a getter may not keep its own copy.
        EXPECT_EQ(p.read(), -3) << p.key;
    }
    GarageUI::setSfxVolume(0.25f);
    // 0.25 and 0.75 are exact in binary, so plain equality works here where 0.6 needs the tolerant
    // comparison.
    EXPECT_EQ(store.getFloat("sfxVolume"), 0.25f);
    store.setFloat("musicVolume", 0.75f);
    EXPECT_EQ(GarageUI::musicVolume(), 0.75f);
}

TEST_F(ProfileTest, CoinsAreReadModifyWriteAndStopAtTheLargestInt) {
    struct Case {
        int start, delta, end;
    };
    // The sum is held at both ends of int instead of wrapping: 2147483000 + 647 is exactly
    // INT_MAX, 646 lands one below it, and 4722 would overflow. Zero is no floor, so 50 - 80
    // leaves -30.
    for (auto [start, delta, end] :
         {Case{100, 1000, 1100}, Case{50, -80, -30}, Case{INT_MAX, 1, INT_MAX}, Case{2147483000, 4722, INT_MAX},
          Case{2147483000, 647, INT_MAX}, Case{2147483000, 646, 2147483646}, Case{INT_MIN, -5, INT_MIN}}) {
        store.setInt(Constants::TotalScore, start);
        GarageUI::addCoins(delta);
        EXPECT_EQ(store.getInt("TotalScore"), end) << start << " + " << delta;
    }
}

}  // namespace
