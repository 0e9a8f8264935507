// Any text given as the bike catalogue is either a catalogue whose values are all
// finite or a BikeCatalog::Error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/BikeCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto cat = qf::content::BikeCatalog::parse(std::string(reinterpret_cast<const char*>(data), size));
        for (const auto& b : cat.bikes()) {
            const float values[] = {b.setting.bikePower, b.body.mass, b.body.inertia.x, b.body.inertia.y,
                                    b.body.inertia.z, b.wheels.FrontRadius, b.setting.gears.back()};
            for (float v : values)
                if (!std::isfinite(v) || v == 0) std::abort();
        }
    } catch (const qf::content::BikeCatalog::Error&) {
    }
    return 0;
}
