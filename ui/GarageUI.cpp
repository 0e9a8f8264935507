#include "ui/GarageUI.h"

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Constants.h"
#include "gameplay/GameMode.h"

namespace {

qf::KeyValueStore& store() { return qf::Engine::current().store(); }

int readInt(const std::string& key) { return store().getInt(key, 0); }
void writeInt(const std::string& key, int v) { store().setInt(key, v); }
// Flags: only a stored 1 is true.
bool readFlag(const std::string& key) { return store().getInt(key, 0) == 1; }
void writeFlag(const std::string& key, bool on) { store().setInt(key, on ? 1 : 0); }

}  // namespace

int GarageUI::CurrentGameMode() { return readInt("CurrentGameMode"); }
void GarageUI::setCurrentGameMode(int mode) { writeInt("CurrentGameMode", mode); }
int GarageUI::CurrentLevel() { return readInt("CurrentLevel"); }
void GarageUI::setCurrentLevel(int level) { writeInt("CurrentLevel", level); }
int GarageUI::TotalLevelCleared() { return readInt(totalLevelClearedKey(CurrentGameMode())); }
void GarageUI::setTotalLevelCleared(int cleared) { writeInt(totalLevelClearedKey(CurrentGameMode()), cleared); }
int GarageUI::GameQualityLevel() { return readInt("GameQualityLevel"); }
void GarageUI::setGameQualityLevel(int level) { writeInt("GameQualityLevel", level); }
bool GarageUI::IsHighEnd() { return readFlag("IsHighEnd"); }
void GarageUI::setIsHighEnd(bool on) { writeFlag("IsHighEnd", on); }
bool GarageUI::MusicPref() { return readFlag("MusicPref"); }
void GarageUI::setMusicPref(bool on) { writeFlag("MusicPref", on); }
bool GarageUI::SoundPref() { return readFlag("SoundPref"); }
void GarageUI::setSoundPref(bool on) { writeFlag("SoundPref", on); }
float GarageUI::musicVolume() { return store().getFloat("musicVolume", 0.0f); }
void GarageUI::setMusicVolume(float volume) { store().setFloat("musicVolume", volume); }
float GarageUI::sfxVolume() { return store().getFloat("sfxVolume", 0.0f); }
void GarageUI::setSfxVolume(float volume) { store().setFloat("sfxVolume", volume); }
// The traffic switch lives under the empty key.
bool GarageUI::IsTraffic() { return readFlag(""); }
void GarageUI::setIsTraffic(bool on) { writeFlag("", on); }
int GarageUI::RateUsCount() { return readInt("RateUsCount"); }
void GarageUI::setRateUsCount(int count) { writeInt("RateUsCount", count); }
int GarageUI::RateUsNoCount() { return readInt("RateUsNoCount"); }
void GarageUI::setRateUsNoCount(int count) { writeInt("RateUsNoCount", count); }
int GarageUI::isAlreadyRateUs() { return readInt("isAlreadyRateUs"); }
void GarageUI::setIsAlreadyRateUs(int value) { writeInt("isAlreadyRateUs", value); }

std::string GarageUI::bikePurchasedKey(int bike) { return Constants::bikePurchased + std::to_string(bike); }
std::string GarageUI::bikeWatchVideoKey(int bike) { return Constants::bikeWatchVideo + std::to_string(bike); }
std::string GarageUI::totalLevelClearedKey(int mode) { return std::to_string(mode) + "TotalLevelCleared"; }

bool GarageUI::isBikeOwned(int bike) { return bike == 0 || readInt(bikePurchasedKey(bike)) == 1; }

void GarageUI::addCoins(int delta) {
    // Wraps like the 32-bit arithmetic the balance always had, instead of undefined overflow.
    auto sum = uint32_t(readInt(Constants::TotalScore)) + uint32_t(delta);
    writeInt(Constants::TotalScore, int(sum));
}

void GarageUI::runFirstRunInitialisation() {
    if (readInt("IsFirstTime") == 0) {
        writeInt("IsFirstTime", 1);
        writeInt(Constants::TotalScore, 100);
        setMusicVolume(0.6f);
        setSfxVolume(0.8f);
        setCurrentGameMode(CareerMode);
        setCurrentLevel(0);
        setTotalLevelCleared(0);
        // Progress follows the current mode, so each mode is selected to reset its own.
        setCurrentGameMode(ParkingMode);
        setTotalLevelCleared(0);
        setCurrentGameMode(ImpossibleTracksMode);
        setTotalLevelCleared(0);
        setCurrentGameMode(CareerMode);
    }
    setMusicPref(true);
    setSoundPref(true);
}
