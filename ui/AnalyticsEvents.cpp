/*
 * Turns player actions into analytics events. The named wrappers build their texts and end in one
 * of two functions, which hand one or two name and value pairs to the current sink; nothing is
 * stored here. Menu clicks share one event name and differ in screen and button, while gameplay
 * clicks use the button's own text as the event name.
 */
#include "ui/AnalyticsEvents.h"

#include "gameplay/GameMode.h"
#include "platform/AnalyticsSink.h"
#include "ui/GarageUI.h"

namespace {

// Reads the mode and level at the moment of the call, so a mission event must be sent before
// either changes. Mode 1 and level 3 give "Game Mode 1 Mission No 3".
std::string missionText() {
    return "Game Mode " + std::to_string(GarageUI::CurrentGameMode()) + " Mission No " +
           std::to_string(GarageUI::CurrentLevel());
}

}  // namespace

void AnalyticsEvents::OneParamAnalyticsFunc(const std::string& event, const std::string& name1,
                                            const std::string& value1) {
    qf::AnalyticsSink::current().logEvent(event, {{name1, value1}});
}

void AnalyticsEvents::TwoParamAnalyticsFunc(const std::string& event, const std::string& name1,
                                            const std::string& value1, const std::string& name2,
                                            const std::string& value2) {
    qf::AnalyticsSink::current().logEvent(event, {{name1, value1}, {name2, value2}});
}

void AnalyticsEvents::gameplayButtonClick(const std::string& button) {
    OneParamAnalyticsFunc(button, "Button Name", button);
}

void AnalyticsEvents::menuButtonClick(const std::string& button, const std::string& screen) {
    TwoParamAnalyticsFunc("Click Event", "Screen Name", screen, "Button Name", button);
}

void AnalyticsEvents::AnalyticsEvenetClick(const std::string& name) {
    TwoParamAnalyticsFunc("ButtonPressed", "ScreenName", "GamePlay", "ButtonClicked", name);
}

void AnalyticsEvents::missionComplete() { OneParamAnalyticsFunc("Mission Complete", "", missionText()); }
void AnalyticsEvents::missionFailed() { OneParamAnalyticsFunc("Mission Failed", "", missionText()); }
// The value has always read " ture".
void AnalyticsEvents::speedCapture() { OneParamAnalyticsFunc("Speed Capture", "", " ture"); }

std::string AnalyticsEvents::modeName(int mode) {
    switch (mode) {
    case CareerMode: return "CareerMode";
    case ParkingMode: return "ParkingMode";
    case ImpossibleTracksMode: return "ImpossibleTracksMode";
    case FreeMode: return "FreeMode";
    // An unlisted mode falls back to its number, so playMission with mode 99 still names a screen:
    // "99 Level Selection".
    default: return std::to_string(mode);
    }
}

void AnalyticsEvents::playMission(int level, int mode) {
    menuButtonClick("Play Mission " + std::to_string(level) + " Of Game Mode " + std::to_string(mode),
                    modeName(mode) + " Level Selection");
}

void AnalyticsEvents::levelSelectionOfMode(int n) {
    menuButtonClick("Level Selection Of Mode " + std::to_string(n), "Level Selection Panel");
}

void AnalyticsEvents::selectedBike(int index) { menuButtonClick("Selected Bike:" + std::to_string(index), "Garage Panel"); }

void AnalyticsEvents::rateUsStar(int n) {
    menuButtonClick("Rate Us Star " + std::to_string(n) + " Clicked", "Rate Us Panel");
}
