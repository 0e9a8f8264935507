// How every content file reader reports a file it cannot open or cannot parse.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "data/BikeCatalog.h"
#include "missions/CarMissions.h"
#include "missions/CheckpointCourses.h"
#include "data/LevelLayout.h"
#include "world/LevelThemes.h"
#include "missions/MissionCatalog.h"
#include "data/JsonFields.h"
#include "data/RewardSettings.h"

namespace {

using namespace qf::content;

using Message = std::function<std::string(const std::string& path)>;

struct Reader {
    const char* name;
    Message load;              // what loading path throws, as the reader's own Error
    const char* brokenPrefix;  // how a syntax error's message starts
    bool namesPathAtEnd;       // a parse error ends with " (in <path>)"
};

template <class Error, class Load>
Message messageOf(Load load) {
    return [load](const std::string& path) -> std::string {
        try {
            load(path);
        } catch (const Error& e) {
            return e.what();
        }
        return "(accepted)";
    };
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A file is parsed before it is read for its contents, so one broken text serves every reader.
const Reader kReaders[] = {
    {"bike catalogue", messageOf<BikeCatalog::Error>([](const std::string& p) { BikeCatalog::load(p); }),
     "bike catalogue: JSON: ", true},
    {"checkpoints", messageOf<CheckpointCourses::Error>([](const std::string& p) { CheckpointCourses::load(p); }),
     "checkpoints: file: ", true},
    {"missions/cars", messageOf<CarMissions::Error>([](const std::string& p) { CarMissions::load(p); }),
     "missions/cars: file: ", true},
    {"missions", messageOf<MissionCatalog::Error>([](const std::string& p) { MissionCatalog::load(p); }),
     "missions: file: ", true},
    {"level themes", messageOf<LevelThemes::Error>([](const std::string& p) { LevelThemes::load(p, 10); }),
     "level themes: file: ", true},
    {"level", messageOf<LevelLayout::Error>([](const std::string& p) { LevelLayout::load(p); }), "level: file: ",
     true},
    {"reward settings", messageOf<RewardSettings::Error>([](const std::string& p) { RewardSettings::load(p); }),
     "reward settings: JSON: ", true},
};

TEST(ContentFiles, AMissingFileIsNamedWithItsReader) {
    const std::string path = testing::TempDir() + "no-such-dir/content.json";
    for (const Reader& r : kReaders)
        EXPECT_EQ(r.load(path), std::string(r.name) + ": cannot read " + path + ": No such file or directory");
}

// A folder reads as nothing and a pipe never ends: each is refused for what it is,
// at once, never parsed.
TEST(ContentFiles, AFolderOrAPipeIsRefusedForWhatItIs) {
    const std::string folder = testing::TempDir() + "content-folder.json";
    const std::string pipe = testing::TempDir() + "content-pipe.json";
    std::filesystem::remove_all(folder);
    std::filesystem::remove(pipe);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const Reader& r : kReaders) {
        EXPECT_EQ(r.load(folder), std::string(r.name) + ": cannot read " + folder + ": it is a folder");
        EXPECT_EQ(r.load(pipe), std::string(r.name) + ": cannot read " + pipe + ": it is not a regular file");
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove(pipe);
}

// A text longer than any the game shows is refused by name before it is used in
// the places of other fields.
TEST(ContentFiles, AnOverlongTextIsRefusedAndNamed) {
    nlohmann::json bikes = nlohmann::json::parse(std::ifstream(BikeCatalog::assetPath("bikes.json")));
    bikes["bikes"][0]["name"] = std::string(JsonFields::kMaxTextLength, 'n');
    EXPECT_NO_THROW(BikeCatalog::parse(bikes.dump()));
    bikes["bikes"][0]["name"] = std::string(50 << 20, 'n');
    try {
        BikeCatalog::parse(bikes.dump());
        ADD_FAILURE() << "a 50 MB bike name was accepted";
    } catch (const BikeCatalog::Error& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("bikes[0].name: is 52428800 bytes long; at most 1000 are allowed"), std::string::npos)
            << m.substr(0, 300);
        EXPECT_LT(m.size(), 300u);
    }
}

TEST(ContentFiles, ASyntaxErrorNamesTheReaderAndTheFile) {
    const std::string path = testing::TempDir() + "broken-content.json";
    std::ofstream(path) << "{\"unclosed\": [";
    for (const Reader& r : kReaders) {
        const std::string m = r.load(path);
        EXPECT_EQ(m.rfind(r.brokenPrefix, 0), 0u) << r.name << ": " << m;
        EXPECT_EQ(endsWith(m, " (in " + path + ")"), r.namesPathAtEnd) << r.name << ": " << m;
    }
    std::remove(path.c_str());
}

}  // namespace
