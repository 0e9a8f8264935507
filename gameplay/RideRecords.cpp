/*
 * Rounds ride times to tenths, keeps the fastest per mode and level in the engine's store, and
 * grades times against thresholds from a replaceable table. record ties these together: it reads
 * the old best before writing the new one, so the outcome can report both.
 */
#include "gameplay/RideRecords.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"

using namespace qf;

namespace RideRecords {
namespace {

MedalTable& table() {
    static MedalTable t;
    return t;
}

}  // namespace

bool keepsTimes(int mode) { return mode >= 0 && mode <= 2; }

std::string bestKey(int mode, int level) { return "Best" + std::to_string(mode) + "_" + std::to_string(level); }

float rounded(float seconds) {
    // NaN, infinite and negative times become 0, which record does not store.
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    return float(std::round(double(seconds) * 10.0) / 10.0);
}

float best(int mode, int level) {
    const float b = Engine::current().store().getFloat(bestKey(mode, level), 0.0f);
    // A damaged or hand-edited value counts as none.
    return std::isfinite(b) && b > 0 ? b : 0.0f;
}

Outcome record(int mode, int level, float seconds) {
    Outcome o;
    o.time = rounded(seconds);
    o.previous = best(mode, level);
    const MedalTimes m = medals(mode, level);
    o.medal = medalFor(o.time, m);
    // A zero time is a ride that never started its clock: nothing to keep.
    if (keepsTimes(mode) && o.time > 0 && (o.previous <= 0 || o.time < o.previous)) {
        Engine::current().store().setFloat(bestKey(mode, level), o.time);
        o.newBest = true;
    }
    // A slower ride still reports the medal of the standing best.
    o.bestMedal = medalFor(o.newBest ? o.time : o.previous, m);
    return o;
}

std::string clockText(float seconds) {
    // Counting in whole tenths carries correctly: 59.96 rounds to 60.0, which is 600 tenths and
    // prints "1:00.0".
    const long tenths = std::lround(double(rounded(seconds)) * 10.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return buf;
}

Medal medalFor(float seconds, const MedalTimes& t) {
    // The negated comparison also turns NaN away.
    if (!t.set() || !(seconds > 0)) return Medal::None;
    if (seconds <= t.gold) return Medal::Gold;
    if (seconds <= t.silver) return Medal::Silver;
    if (seconds <= t.bronze) return Medal::Bronze;
    return Medal::None;
}

const char* medalName(Medal m) {
    switch (m) {
        case Medal::Gold: return "Medal Gold";
        case Medal::Silver: return "Medal Silver";
        case Medal::Bronze: return "Medal Bronze";
        case Medal::None: break;
    }
    return "";
}

void setMedalTable(MedalTable t) { table() = std::move(t); }

MedalTimes medals(int mode, int level) {
    const MedalTable& t = table();
    // With no table set, the zero times fail set(), and medalFor gives None.
    return t ? t(mode, level) : MedalTimes{};
}

}  // namespace RideRecords
