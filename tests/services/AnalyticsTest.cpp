/*
 * Sends the game's analytics events through a JSON Lines sink and checks what ends up on disk. The
 * tests build a sink on the fixture's temporary path and, where they go through AnalyticsEvents,
 * first make it the current sink; the rotation test calls the sink directly. Results are read back
 * as text lines and through the sink's failure count. The current sink is shared state pointing at
 * a local of the test body, so teardown clears it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/JsonLinesAnalyticsSink.h"
#include "ui/AnalyticsEvents.h"
#include "ui/GarageUI.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so a missing file shows up as a wrong count.
// The newline is stripped and a last line without one still counts.
std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    qf::Engine engine;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qf-analytics-" + std::to_string(::getpid()));
    fs::path file = dir / "analytics.jsonl";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The sink was a local of the test body and is gone by now; leaving the pointer set would
        // let a later event reach a destroyed object.
        qf::AnalyticsSink::setCurrent(nullptr);
        fs::remove_all(dir);
    }
};

TEST_F(AnalyticsTest, EventsLandOneLineEachExactlyAsNamed) {
    qf::JsonLinesAnalyticsSink sink(file);
    qf::AnalyticsSink::setCurrent(&sink);
    // The two mission events take no arguments and read the mode and level from here: 1 and 4 give
    // "Game Mode 1 Mission No 4".
    GarageUI::setCurrentGameMode(1);
    GarageUI::setCurrentLevel(4);
    struct Case {
        std::function<void()> send;
        std::string line;
    };
    // Expected lines are compared byte for byte, including spacing and spelling. The last case
    // covers escaping: quote, newline and backslash become escape sequences, so the record stays
    // on one line, and the invalid byte 0xff becomes U+FFFD. Its three UTF-8 bytes sit in an
    // ordinary literal because a raw one would not interpret \x.
    const std::vector<Case> cases = {
        {AnalyticsEvents::missionComplete,
         R"({"event": "Mission Complete", "params": [{"name": "", "value": "Game Mode 1 Mission No 4"}]})"},
        {AnalyticsEvents::missionFailed,
         R"({"event": "Mission Failed", "params": [{"name": "", "value": "Game Mode 1 Mission No 4"}]})"},
        {AnalyticsEvents::speedCapture, R"({"event": "Speed Capture", "params": [{"name": "", "value": " ture"}]})"},
        {[] { AnalyticsEvents::gameplayButtonClick("Double Reward Button"); },
         R"({"event": "Double Reward Button", "params": [{"name": "Button Name", "value": "Double Reward Button"}]})"},
        {[] { AnalyticsEvents::AnalyticsEvenetClick("Pause"); },
         R"({"event": "ButtonPressed", "params": [{"name": "ScreenName", "value": "GamePlay"}, {"name": "ButtonClicked", "value": "Pause"}]})"},
        {[] { AnalyticsEvents::playMission(0, 0); },
         R"({"event": "Click Event", "params": [{"name": "Screen Name", "value": "CareerMode Level Selection"}, {"name": "Button Name", "value": "Play Mission 0 Of Game Mode 0"}]})"},
        {[] { AnalyticsEvents::playMission(12, 2); },
         R"({"event": "Click Event", "params": [{"name": "Screen Name", "value": "ImpossibleTracksMode Level Selection"}, {"name": "Button Name", "value": "Play Mission 12 Of Game Mode 2"}]})"},
        {[] { AnalyticsEvents::levelSelectionOfMode(4); },
         R"({"event": "Click Event", "params": [{"name": "Screen Name", "value": "Level Selection Panel"}, {"name": "Button Name", "value": "Level Selection Of Mode 4"}]})"},
        {[] { AnalyticsEvents::selectedBike(3); },
         R"({"event": "Click Event", "params": [{"name": "Screen Name", "value": "Garage Panel"}, {"name": "Button Name", "value": "Selected Bike:3"}]})"},
        {[] { AnalyticsEvents::rateUsStar(5); },
         R"({"event": "Click Event", "params": [{"name": "Screen Name", "value": "Rate Us Panel"}, {"name": "Button Name", "value": "Rate Us Star 5 Clicked"}]})"},
        {[] { AnalyticsEvents::menuButtonClick("Yes To Rate", "Rate US"); },
         R"({"event": "Click Event", "params": [{"name": "Screen Name", "value": "Rate US"}, {"name": "Button Name", "value": "Yes To Rate"}]})"},
        {[] { AnalyticsEvents::OneParamAnalyticsFunc("Say \"hi\"\n", "a\\b", "\xff"); },
         R"({"event": "Say \"hi\"\n", "params": [{"name": "a\\b", "value": ")" "\xef\xbf\xbd" R"("}]})"},
    };
    for (const Case& c : cases) c.send();
    // The sink is still alive here, so the lines must have reached the file without help from its
    // destructor.
    std::vector<std::string> got = lines(file);
    // Fatal on a mismatch, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], cases[i].line) << i;
    EXPECT_EQ(sink.failures(), 0);
}

TEST_F(AnalyticsTest, TheFileRotatesToOnePreviousFileAtItsLimit) {
    // The limit is derived from a real record, so the test holds whatever length the record format
    // gives.
    const std::string one = qf::JsonLinesAnalyticsSink::line("E", {{"n", "v"}});
    qf::JsonLinesAnalyticsSink sink(file, one.size() * 3);
    for (int i = 0; i < 8; ++i) sink.logEvent("E", {{"n", "v"}});
    // 3 + 3 full files went round; the newest full one is kept, then the 2 since.
    EXPECT_EQ(lines(sink.previousFile()).size(), 3u);
    EXPECT_EQ(lines(file).size(), 2u);
    // A second rotation replaces the previous file instead of numbering a further one.
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.2"));
    EXPECT_EQ(sink.failures(), 0);
}

TEST_F(AnalyticsTest, AFailedWriteIsCountedAndOtherwiseIgnored) {
    // The "missing" folder is not created by the fixture, so the file cannot be opened there.
    qf::JsonLinesAnalyticsSink sink(dir / "missing" / "analytics.jsonl");
    qf::AnalyticsSink::setCurrent(&sink);
    EXPECT_NO_THROW(AnalyticsEvents::speedCapture());
    EXPECT_EQ(sink.failures(), 1);
}

// A pipe or a device named like the file never holds the game up: nothing is
// written to it and the write counts as failed.
TEST_F(AnalyticsTest, APipeNamedLikeTheFileIsNeverWrittenTo) {
    // Opening a pipe for writing normally blocks until a reader appears, so a sink that simply
    // opened the name would hang this test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    qf::JsonLinesAnalyticsSink sink(file);
    qf::AnalyticsSink::setCurrent(&sink);
    AnalyticsEvents::speedCapture();
    EXPECT_EQ(sink.failures(), 1);
    // With a reader waiting, a pipe would take the line: it is still refused.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    AnalyticsEvents::speedCapture();
    EXPECT_EQ(sink.failures(), 2);
    char byte;
    // A non-blocking read gives 0 when no writer has the pipe open and -1 when one has but sent
    // nothing; a positive result would mean that a byte arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "a line went into the pipe";
    ::close(reader);
}

}  // namespace
