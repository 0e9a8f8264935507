// Any text given as the mission catalogue is either sixteen missions or a
// MissionCatalog::Error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "missions/MissionCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto missions = qf::content::MissionCatalog::parse(std::string(reinterpret_cast<const char*>(data), size));
        if (missions.size() != qf::content::MissionCatalog::kMissions) std::abort();
    } catch (const qf::content::MissionCatalog::Error&) {
    }
    return 0;
}
