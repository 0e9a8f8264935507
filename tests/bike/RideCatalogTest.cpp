/*
 * Checks the bike catalogue from both sides: what the shipped data must hold, and how loading
 * refuses bad data. The first tests read the standard catalogue, check its names, surfaces and
 * prices, then measure its bikes and compare the figures with price order and garage bars. The
 * parameterised test takes a fresh copy of the shipped JSON, spoils one value, parses the result
 * and looks for an expected piece of the error text. The last tests cover text that is cut short,
 * a path that does not exist and a number too large to read, where the error must also name the
 * file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/BikeCatalog.h"
#include "validation/RideFigures.h"

namespace {

using qf::content::BikeCatalog;
using qf::content::RideFigures;
using nlohmann::json;

// Reads and parses the asset again on each call, so a test may edit the returned value without
// affecting the next one. If the file cannot be opened the text is empty and json::parse throws,
// which fails the calling test.
json shippedJson() {
    std::ifstream in(BikeCatalog::assetPath("bikes.json"));
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

TEST(RideCatalog, ShippedCatalogueHoldsTheRewardBikesAndAPoliceBike) {
    const BikeCatalog& cat = BikeCatalog::standard();
    // The calendar grants bikes 3 and 7, the wheel bikes 4 and 6.
    ASSERT_GE(cat.size(), 8u);
    // Has to be an ASSERT: a negative index cast to size_t on the next line would become a huge
    // one.
    ASSERT_GE(cat.policeBike(), 0);
    EXPECT_EQ(cat.bike(size_t(cat.policeBike())).style, "police");
    std::set<std::string> names;
    for (const auto& b : cat.bikes()) names.insert(b.name);
    // The set drops repeats, so equal sizes mean that no two bikes share a name.
    EXPECT_EQ(names.size(), cat.size());

    std::set<std::string> dusty, clean;
    // The conditional picks one of the two sets by reference, so the insert lands in the set
    // itself and not in a copy.
    for (const auto& s : cat.surfaces()) (s.grounded ? dusty : clean).insert(s.tag);
    EXPECT_TRUE(clean.count("street"));
    EXPECT_TRUE(dusty.count("dirt"));
    EXPECT_TRUE(dusty.count("grass"));
    // Garage order sells the later bikes for more.
    for (size_t i = 1; i < cat.size(); ++i) EXPECT_GT(cat.bike(i).garage.price, cat.bike(i - 1).garage.price) << i;
}

// Every bike ridden on the flat: dearer bikes pull harder and go faster, nitro is a
// clear surge on each, and the garage's bars answer to what was measured.
TEST(RideCatalog, BikesDifferInPriceOrderAndTheGarageBarsFollowTheirFigures) {
    const BikeCatalog& cat = BikeCatalog::standard();
    std::vector<RideFigures> f;
    // Measured in catalogue order, so f[i] belongs to cat.bike(i) in everything below.
    for (const auto& b : cat.bikes()) f.push_back(qf::content::measureRide(b, cat.surfaces()));
    const size_t n = f.size();
    // Stops the test here if the list is short, as front() and back() on an empty vector are
    // undefined.
    ASSERT_GE(n, 8u);
    EXPECT_NEAR(f.front().zeroToHundred, 8, 1) << "the cheapest bike";
    EXPECT_NEAR(f.back().zeroToHundred, 4, 0.5f) << "the best bike";
    EXPECT_GE(f.back().topAfter20 - f.front().topAfter20, 40);
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cat.bike(i).name);
        EXPECT_GT(f[i].zeroToHundred, 0);
        if (i > 0) {
            // The margin makes the step a real one: after a bike that needs 8 s, the next must
            // need less than 7.8 s.
            EXPECT_LT(f[i].zeroToHundred, f[i - 1].zeroToHundred - 0.2f);
            EXPECT_GT(f[i].topAfter20, f[i - 1].topAfter20 + 2);
            EXPECT_GT(cat.bike(i).garage.engine, cat.bike(i - 1).garage.engine);
        }
        EXPECT_GE(f[i].nitroGain, 20);
        EXPECT_GT(f[i].handBrakeStop, 20);
        EXPECT_LT(f[i].handBrakeStop, 60);
        EXPECT_GT(f[i].backPedalStop, 20) << "the back pedal stops every bike";
        EXPECT_LT(f[i].backPedalStop, 60);
        // The crash speed is within reach of the faster half on a long straight.
        if (i >= n / 2) { EXPECT_GT(f[i].toOneEighty, 0); }
    }
    // A shorter stop shows a fuller brake bar; as the tank burns by the second, a bike
    // that covers more ground in the same time shows a fuller fuel bar.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            SCOPED_TRACE(cat.bike(i).name + " against " + cat.bike(j).name);
            // Stops within 1 of each other are not compared, so near ties may have bars in either
            // order. With stops of 30 and 32 only the pair starting from 30 is checked; the
            // reverse pair and a bike against itself fail the condition.
            if (f[i].handBrakeStop < f[j].handBrakeStop - 1) {
                EXPECT_GT(cat.bike(i).garage.brake, cat.bike(j).garage.brake);
            }
            if (f[i].distance20 > f[j].distance20 + 10) { EXPECT_GT(cat.bike(i).garage.fuel, cat.bike(j).garage.fuel); }
        }
}

struct BrokenCase {
    const char* pointer;  // JSON pointer of the value to change
    json value;           // null removes it
    const char* message;  // part of the error text
};

class RideCatalogBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(RideCatalogBroken, NamesTheBadValue) {
    json j = shippedJson();
    // The edit has three forms. Null under an array erases by index, so "/bikes/7" takes out the
    // eighth bike; null under an object erases by key; anything else is assigned. Assigning
    // through a pointer creates a key that is absent, which is how the unknown key cases add
    // theirs. Null itself therefore cannot be tested as a value.
    const BrokenCase& c = GetParam();
    json::json_pointer p(c.pointer);
    if (c.value.is_null() && j[p.parent_pointer()].is_array())
        j[p.parent_pointer()].erase(size_t(std::stoul(p.back())));
    else if (c.value.is_null())
        j[p.parent_pointer()].erase(p.back());
    else
        j[p] = c.value;
    // Only BikeCatalog::Error is caught, so an exception of another type, such as one from the
    // JSON library, fails the case.
    try {
        BikeCatalog::parse(j.dump());
        FAIL() << "accepted " << c.pointer;
    } catch (const BikeCatalog::Error& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// The cases lean on the shipped data: indices, names and paints must match bikes.json. Removing
// one bike is expected to leave 7, and clearing the flag on bike 5 to leave no police bike, so
// reordering or adding bikes means updating this table.
INSTANTIATE_TEST_SUITE_P(
    Cases, RideCatalogBroken,
    testing::Values(
        BrokenCase{"/bikes/2/setting/gears", json::array({10, 9, 6}), "bikes[2] (Bramble X).setting.gears[0]: the reverse ratio"},
        BrokenCase{"/bikes/1/setting/gears", json::array({-10, 6, 9}), "bikes[1] (Kestrel 400).setting.gears[2]: forward ratios must fall"},
        BrokenCase{"/bikes/0/setting/shiftUpRPM", 6000, "setting.shiftUpRPM: 6000 is outside"},
        BrokenCase{"/bikes/0/setting/shiftDownRPM", 4500, "setting.shiftDownRPM: must be below shiftUpRPM"},
        BrokenCase{"/bikes/0/setting/bikePwer", 100, "setting.bikePwer: unknown key"},
        BrokenCase{"/bikes/3/garage/engine", 1.5, "bikes[3] (Harrow Cruiser).garage.engine: 1.5 is outside"},
        BrokenCase{"/bikes/4/garage/price", 12.5, "garage.price: must be a whole number"},
        BrokenCase{"/bikes/0/body/mass", nullptr, "bikes[0] (Tern 250).body.mass: missing"},
        BrokenCase{"/bikes/0/body/tyreForceAboveCentre", 2, "body.tyreForceAboveCentre: 2 is outside"},
        BrokenCase{"/bikes/0/paint", "blue", "paint: \"blue\" is not a colour"},
        BrokenCase{"/bikes/1/name", "Tern 250", "is used by an earlier bike"},
        BrokenCase{"/bikes/5/police", false, "needs at least one police bike"},
        BrokenCase{"/bikes/7", nullptr, "has 7 bikes"},
        BrokenCase{"/surfaces/1/brakeSound", "screech", "surfaces[1].brakeSound: \"screech\" is not a clip"},
        BrokenCase{"/surfaces/0/tag", "road", "needs the \"street\" surface"},
        BrokenCase{"/bikes/6/wheels/Distance", "far", "wheels.Distance: must be a number"},
        // Values a double holds but the float the physics uses does not.
        BrokenCase{"/bikes/0/body/inertia", json::array({600, 1e-44, 195}), "body.inertia[1]: 1e-44 is outside"},
        BrokenCase{"/bikes/0/setting/gears", json::array({-10, 9, 1e300}), "setting.gears[2]: 1e+300 is outside"},
        BrokenCase{"/bikes/0/setting/gears", json::array({-10, -10}), "setting.gears[1]: forward ratios must be 0.3"},
        BrokenCase{"/bikes/0/body/mass", 1e-30, "body.mass: 1e-30 is outside"},
        BrokenCase{"/bikes/0/setting/dampers", 1e-44, "setting.dampers: 1e-44 is outside"},
        // Liveries.
        BrokenCase{"/bikes/4/livery/pattern", "zigzag", "bikes[4] (Vireo R).livery.pattern: \"zigzag\" is not one of"},
        BrokenCase{"/bikes/1/livery/number", 100, "bikes[1] (Kestrel 400).livery.number: 100 is outside"},
        BrokenCase{"/bikes/1/livery/number", 4.5, "livery.number: must be a whole number"},
        BrokenCase{"/bikes/2/livery/rider/helmet", "orange", "bikes[2] (Bramble X).livery.rider.helmet: \"orange\" is not a colour"},
        BrokenCase{"/bikes/0/livery", nullptr, "bikes[0] (Tern 250).livery: missing"},
        BrokenCase{"/bikes/3/livery/accent", nullptr, "bikes[3] (Harrow Cruiser).livery.accent: missing"},
        BrokenCase{"/bikes/0/livery/stripes", 2, "livery.stripes: unknown key"},
        // Two sport bikes in nearly the same red would look alike in the garage.
        BrokenCase{"/bikes/7/paint", "#d3362f", "bikes[7] (Osprey Hyper).paint: is too close to the paint of bikes[1] (Kestrel 400)"}),
    [](const auto& info) {
        // Case 0 on "/bikes/2/setting/gears" reads as 0_bikes_2_setting_gears.
        std::string name = std::to_string(info.index) + "_";
        // Starts past the leading slash. GoogleTest wants unique names made of letters, digits and
        // underscores, and the index in front keeps apart cases that share a pointer. The cast
        // matters because isalnum is undefined for negative char values.
        for (const char* c = info.param.pointer + 1; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(RideCatalog, BrokenJsonIsAnErrorNotACrash) {
    EXPECT_THROW(BikeCatalog::parse("{\"bikes\": ["), BikeCatalog::Error);
    EXPECT_THROW(BikeCatalog::load("/nonexistent/bikes.json"), BikeCatalog::Error);
}

TEST(RideCatalog, EveryErrorOfAFileNamesTheFile) {
    const std::string path = testing::TempDir() + "overflow-bikes.json";
    std::string text = shippedJson().dump();
    // dump() without an indent puts no space after the colon, so the number starts 7 characters on
    // from the opening quote of the key. 1e400 is well-formed JSON but beyond the largest double,
    // about 1.8e308.
    text.replace(text.find("\"mass\":") + 7, 4, "1e400");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(path) << text;
    try {
        BikeCatalog::load(path);
        FAIL() << "accepted 1e400";
    } catch (const BikeCatalog::Error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    std::remove(path.c_str());
}

}  // namespace
