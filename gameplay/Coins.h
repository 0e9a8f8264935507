#pragma once

// The player's coin balance ("TotalScore" in the profile), for every owner that pays
// or charges coins, whether or not the menu is up.
struct Coins {
    static int balance();
    static void add(int delta);
};
