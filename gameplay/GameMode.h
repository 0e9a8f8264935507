#pragma once

// Stored as its integer under "CurrentGameMode"; the digit also prefixes the
// per-mode progress key, so the values never change.
enum currentMode : int {
    CareerMode = 0,
    ParkingMode = 1,
    ImpossibleTracksMode = 2,
    FreeMode = 3,
};
