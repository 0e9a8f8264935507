#pragma once
#include <functional>
#include <string>

// A level's or career mission's best time, kept in the profile under
// "Best" + mode digit + "_" + level ("Best1_0"), and the medals it earns against
// the three times its data sets.
struct MedalTimes {
    float gold = 0, silver = 0, bronze = 0;  // seconds; all 0 where none are set
    bool set() const { return bronze > 0; }
};

enum class Medal { None, Bronze, Silver, Gold };

namespace RideRecords {

// Parking levels, stunt tracks and career missions keep a best time; free ride does not.
bool keepsTimes(int mode);
std::string bestKey(int mode, int level);
// Seconds to the nearest tenth, as stored and shown.
float rounded(float seconds);
// The stored best, or 0 where there is none.
float best(int mode, int level);

struct Outcome {
    float time = 0;       // this ride's time, rounded
    float previous = 0;   // the best before it, 0 for none
    bool newBest = false;
    Medal medal = Medal::None;      // this ride's
    Medal bestMedal = Medal::None;  // the best time's
};
// A completed ride: a first or faster time is stored.
Outcome record(int mode, int level, float seconds);

// "m:ss.s", e.g. "0:09.0" and "12:03.4".
std::string clockText(float seconds);
// The best medal a time reaches (a time equal to a threshold earns it).
Medal medalFor(float seconds, const MedalTimes& times);
// The object name a dump shows: "Medal Gold", "Medal Silver", "Medal Bronze"; "" for none.
const char* medalName(Medal m);

// The medal times of a level (mode 1 or 2) or career mission (mode 0); the
// scenes hand the table in from the level and mission data.
using MedalTable = std::function<MedalTimes(int mode, int level)>;
void setMedalTable(MedalTable table);
MedalTimes medals(int mode, int level);

}  // namespace RideRecords
