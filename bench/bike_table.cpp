// How each bike of the catalogue rides on a flat straight, one line per bike, so
// the figures can be compared run to run and against the garage's stat bars.
//   bike_table [CATALOGUE.json]
#include <algorithm>
#include <cstdio>
#include <string>

#include "data/BikeCatalog.h"
#include "validation/RideFigures.h"

using namespace qf::content;

namespace {

// A figure, or "-" where the bike never got there.
std::string figure(float v, const char* format) {
    char buf[16];
    if (v < 0) return "-";
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Options meant for the other benchmarks (tools/bench passes them to all) are not a file.
        const bool file = argc > 1 && std::string(argv[1]).rfind("--", 0) != 0;
        const BikeCatalog catalog = file ? BikeCatalog::load(argv[1]) : BikeCatalog::standard();
        std::printf("%-16s %6s | %6s %6s %6s %6s %7s %7s %7s | %6s %6s %6s\n", "bike", "price", "0-100", "top20",
                    "0-180", "nitro", "hbrake", "pedal", "dist20", "engine", "brake", "fuel");
        std::printf("%-16s %6s | %6s %6s %6s %6s %7s %7s %7s | %6s %6s %6s\n", "", "coins", "s", "", "s", "+",
                    "m", "m", "m", "bar", "bar", "bar");
        float lowTop = 1e9f, highTop = 0;
        for (const BikeEntry& b : catalog.bikes()) {
            const RideFigures f = measureRide(b, catalog.surfaces());
            std::printf("%-16s %6d | %6s %6.1f %6s %+6.1f %7s %7s %7.0f | %6.2f %6.2f %6.2f\n", b.name.c_str(),
                        b.garage.price, figure(f.zeroToHundred, "%.1f").c_str(), f.topAfter20,
                        figure(f.toOneEighty, "%.1f").c_str(), f.nitroGain, figure(f.handBrakeStop, "%.1f").c_str(),
                        figure(f.backPedalStop, "%.1f").c_str(), f.distance20,
                        b.garage.engine, b.garage.brake, b.garage.fuel);
            std::fflush(stdout);
            lowTop = std::min(lowTop, f.topAfter20);
            highTop = std::max(highTop, f.topAfter20);
        }
        std::printf("bike_top_speed_spread %.1f\n", highTop - lowTop);
    } catch (const BikeCatalog::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
