#pragma once
#include <string>

// The analytics vocabulary and the wrappers the two scene controllers send it
// through (GarageUI in the menu, CanvasManager in the gameplay scene). Each call
// is exactly one event, sent at once; names and values are written as the
// events have always been named, blanks and capitals included.
struct AnalyticsEvents {
    static void OneParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1);
    static void TwoParamAnalyticsFunc(const std::string& event, const std::string& name1, const std::string& value1,
                                      const std::string& name2, const std::string& value2);
    // CanvasManager.ButtonClick: the event is the button's own text.
    static void gameplayButtonClick(const std::string& button);
    // GarageUI.ButtonClick.
    static void menuButtonClick(const std::string& button, const std::string& screen);
    // Scene buttons bound with their name; both scenes report "GamePlay".
    static void AnalyticsEvenetClick(const std::string& name);

    // Gameplay events of the stored "CurrentGameMode" and "CurrentLevel".
    static void missionComplete();
    static void missionFailed();
    static void speedCapture();

    // The enumeration name of a game mode ("CareerMode" ...).
    static std::string modeName(int mode);
    // "Play Mission 3 Of Game Mode 1" on "ParkingMode Level Selection".
    static void playMission(int level, int mode);
    // "Level Selection Of Mode n" on "Level Selection Panel" (n is the button's 1 to 4).
    static void levelSelectionOfMode(int n);
    static void selectedBike(int index);
    static void rateUsStar(int n);
};
