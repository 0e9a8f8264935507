/*
 * Looks up gold, silver and bronze times for the ride records: modes 1 and 2 read the level
 * layouts, mode 0 the missions, and another mode or an index out of range gives a
 * value-initialised MedalTimes.
 */
#include "scenes/MedalTable.h"

#include "gameplay/RideRecords.h"
#include "missions/MissionCatalog.h"
#include "world/LevelBuilder.h"

namespace qf::content {

void installMedalTable() {
    // Medal times come from the level and mission data, read when first asked for.
    RideRecords::setMedalTable([](int mode, int level) -> ::MedalTimes {
        // Copies field by field into the global ::MedalTimes, the type the lambda must return.
        auto from = [](const MedalTimes& t) { return ::MedalTimes{t.gold, t.silver, t.bronze}; };
        if (mode == 1 || mode == 2) {
            const auto& all = LevelBuilder::layouts(mode);
            if (level >= 0 && level < int(all.size())) return from(all[size_t(level)].medals);
        } else if (mode == 0) {
            const auto& all = MissionCatalog::standard();
            if (level >= 0 && level < int(all.size())) {
                const Missions& m = all[size_t(level)];
                return ::MedalTimes{m.medalGold, m.medalSilver, m.medalBronze};
            }
        }
        return {};
    });
}

}  // namespace qf::content
