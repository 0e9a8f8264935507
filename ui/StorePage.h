#pragma once
#include <string>

// The game's own page, where it is rated: the address from assets/menu.json
// ("storePage") with "?id=" and the application identifier.
struct StorePage {
    // Empty when the assets name no page.
    static std::string url();
    // Opens it (or logs it, with --url-log); false when there is no page.
    static bool open();
};
