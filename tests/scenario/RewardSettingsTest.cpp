// The calendar and wheel settings: the shipped file loads, and a bad value is
// refused with an error naming it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "data/BikeCatalog.h"
#include "data/RewardSettings.h"

namespace {

using qf::content::RewardSettings;
using nlohmann::json;

// Checks the reward settings from both sides: the standard settings must hold sane values, and a
// damaged copy of the shipped JSON must be refused. Every refusal case parses the file anew,
// spoils one place in it, turns it back into text and hands it to RewardSettings::parse. Starting
// from a good file means the spoiled value is the one thing that can cause the error.
json shipped() {
    // json::parse throws on empty input, so an unreadable file fails the test here rather than
    // giving a case an empty document to spoil.
    std::ifstream in(qf::content::BikeCatalog::assetPath("rewards.json"));
    return json::parse(in);
}

TEST(RewardSettings, TheShippedCalendarHasSevenDaysAndTheWheelEightSegments) {
    const RewardSettings& s = RewardSettings::standard();
    ASSERT_EQ(s.daily.days.size(), 7u);
    EXPECT_FLOAT_EQ(s.daily.msToWait, 86'400'000);
    EXPECT_EQ(s.daily.days[0].title, "Day 1");
    ASSERT_EQ(s.wheel.prizes.size(), 8u);
    EXPECT_FLOAT_EQ(s.wheel.msToWait, 86'400'000);
    EXPECT_GT(s.wheel.speed, 0);
    // at() throws on an index outside the list, and a negative number cast to size_t becomes huge
    // and is caught the same way.
    const EasingCurve& curve = s.wheel.curves.at(size_t(s.wheel.animationSelectNo));
    float last = 0;
    for (int i = 1; i <= 100; ++i) {
        const float v = curve.evaluate(float(i) / 100);
        // Each sample may fall short of the one before by 0.0001, which leaves room for float
        // rounding.
        EXPECT_GE(v, last - 1e-4f) << "the wheel never turns back at " << i << "%";
        last = v;
    }
    EXPECT_FLOAT_EQ(curve.evaluate(1), 1);
}

struct BadCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<void(json&)> spoil;
    const char* names;  // what the error must name
};

class RewardSettingsRefuse : public ::testing::TestWithParam<BadCase> {};

TEST_P(RewardSettingsRefuse, NamesTheBadValue) {
    json j = shipped();
    GetParam().spoil(j);
    try {
        // Reaching FAIL means nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        RewardSettings::parse(j.dump());
        FAIL() << "accepted";
    } catch (const RewardSettings::Error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().names), std::string::npos) << e.what();
    }
}

// The text to find is mostly the path of the value, with list indexes from 0. MisspeltKey leaves
// the valid speed in place and adds a key beside it, so it is the unknown key that must be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Values, RewardSettingsRefuse,
    ::testing::Values(
        BadCase{"SpeedZero", [](json& j) { j["wheel"]["speed"] = 0; }, "wheel.speed"},
        BadCase{"SpeedNegative", [](json& j) { j["wheel"]["speed"] = -2; }, "wheel.speed"},
        BadCase{"SevenSegments", [](json& j) { j["wheel"]["prizes"].erase(7); }, "at least 8"},
        BadCase{"ElevenSegments",
                [](json& j) {
                    // Eight prizes plus three make eleven, enough for the minimum of eight, so the
                    // check on dividing 360 is the one that must object.
                    for (int i = 0; i < 3; ++i) j["wheel"]["prizes"].push_back(10);
                },
                "do not divide 360"},
        BadCase{"NegativePrize", [](json& j) { j["wheel"]["prizes"][2] = -5; }, "wheel.prizes[2]"},
        BadCase{"CurveOutOfRange", [](json& j) { j["wheel"]["animationSelectNo"] = 2; }, "wheel.animationSelectNo"},
        BadCase{"CurveNotEndingAtOne", [](json& j) { j["wheel"]["curves"][0][2][1] = 0.9; }, "wheel.curves[0][2]"},
        BadCase{"CurveKeysOutOfOrder", [](json& j) { j["wheel"]["curves"][1][1][0] = 0; }, "wheel.curves[1][1]"},
        BadCase{"NoTurns", [](json& j) { j["wheel"]["randomTime"] = 0; }, "wheel.randomTime"},
        BadCase{"NoDays", [](json& j) { j["daily"]["days"] = json::array(); }, "daily.days"},
        BadCase{"UnknownSound", [](json& j) { j["daily"]["days"][3]["sound"] = "kazoo"; }, "daily.days[3].sound"},
        BadCase{"NegativeWait", [](json& j) { j["daily"]["msToWait"] = -1; }, "daily.msToWait"},
        BadCase{"MisspeltKey", [](json& j) { j["wheel"]["sped"] = 1; }, "wheel.sped"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
