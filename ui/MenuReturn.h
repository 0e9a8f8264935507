#pragma once

// How the player left the gameplay scene, read by the menu after its loading
// screen: through the garage button (open the garage) or not (the main menu).
struct MenuReturn {
    static inline bool toGarage = false;
};
