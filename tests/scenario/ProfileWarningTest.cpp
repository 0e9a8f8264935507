// What the menu tells the player about the profile: nothing while all is well,
// the reason while progress cannot be saved, a repair once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CitySession.h"
#include "MenuRun.h"

namespace {

namespace fs = std::filesystem;
using qf::test::CitySession;

// Gives the menu and the HUD a profile store in a chosen state and reads back what the player
// would see. The states come from a default store, a store made unavailable with a reason, and a
// file of junk bytes that cannot be read as a profile. The last test calls takePlayerMessage
// directly, to tell a repair message, spent by the first reading, from a save problem that stays.
TEST(ProfileWarning, TheMenusWarningLineSaysWhatBecameOfTheProfile) {
    const fs::path dir = fs::temp_directory_path() / ("qf-warning-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "profile.db") << std::string(6000, 'z');

    struct Case {
        const char* name;
        std::function<std::unique_ptr<qf::KeyValueStore>()> store;
        const char* warning;  // empty: the warning line stays hidden
    };
    // Stores are made by calls, so the junk file is opened only when its own case runs.
    const Case cases[] = {
        {"fine", [] { return std::make_unique<qf::KeyValueStore>(); }, ""},
        {"cannot save", [] { return qf::KeyValueStore::unavailable("the disk is full"); },
         "Progress cannot be saved: the disk is full."},
        {"reset", [&] { return std::make_unique<qf::KeyValueStore>(dir / "profile.db"); },
         "The profile could not be read; progress starts afresh."},
    };
    for (const Case& c : cases) {
        MenuRun run;
        run.engine.setStore(c.store());
        run.pastLoading();
        EXPECT_EQ(run.shown("Menu Canvas/Warning Panel"), *c.warning != '\0') << c.name;
        if (*c.warning) { EXPECT_EQ(run.text("Menu Canvas/Warning Panel/Label"), c.warning) << c.name; }
    }
    fs::remove_all(dir);
}

TEST(ProfileWarning, TheHudsWarningLineSaysProgressCannotBeSaved) {
    for (bool canSave : {false, true}) {
        CitySession city({}, [canSave] {
            // With canSave true the session's store is left alone, and the panel has to stay
            // hidden.
            if (!canSave) qf::Engine::current().setStore(qf::KeyValueStore::unavailable("the disk is full"));
        });
        EXPECT_EQ(CitySession::shown(city.hud().WarningPanel), !canSave);
        if (!canSave) { EXPECT_EQ(CitySession::text(city.hud().WarningText), "Progress cannot be saved: the disk is full."); }
    }
}

TEST(ProfileWarning, ARepairIsToldOnceASaveProblemEveryTime) {
    const fs::path dir = fs::temp_directory_path() / ("qf-warning-once-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "profile.db") << std::string(6000, 'z');
    {
        // The inner block closes this store before its folder is removed below.
        qf::KeyValueStore repaired(dir / "profile.db");
        EXPECT_NE(repaired.takePlayerMessage(), "");
        EXPECT_EQ(repaired.takePlayerMessage(), "");
    }
    auto unsaved = qf::KeyValueStore::unavailable("the disk is full");
    EXPECT_EQ(unsaved->takePlayerMessage(), unsaved->takePlayerMessage());
    // Two empty messages would also be equal, so the check above proves a repeated warning only
    // together with this one.
    EXPECT_NE(unsaved->takePlayerMessage(), "");
    fs::remove_all(dir);
}

}  // namespace
