#pragma once
#include "data/JsonFields.h"

namespace qf::content {

// Gold, silver and bronze times of a level or mission, in seconds.
struct MedalTimes {
    float gold = 0, silver = 0, bronze = 0;
};

// Reads {"gold": g, "silver": s, "bronze": b} under key: each positive and finite,
// gold < silver < bronze <= limit (the level's or mission's own time). An error
// names the field ("medals.silver: ...").
MedalTimes readMedals(const JsonFields& f, const char* key, float limit);

}  // namespace qf::content
