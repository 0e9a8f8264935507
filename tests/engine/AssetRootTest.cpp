#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/SafeFile.h"
#include "platform/AssetRoot.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

class AssetRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qf-assets-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "src" / "assets");
        std::ofstream(dir / "src" / "assets" / "bikes.json") << "{}";
    }
    void TearDown() override { fs::remove_all(dir); }
    void assetsAt(const fs::path& p) {
        fs::create_directories(p);
        std::ofstream(p / "bikes.json") << "{}";
    }
    fs::path dir;
};

TEST_F(AssetRootTest, OneRootByTheRuleNeverTheCurrentDirectory) {
    const fs::path bin = dir / "bin", src = dir / "src" / "assets";
    // Assets in the working directory and above it are never looked at.
    assetsAt(dir / "assets");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(AssetRoot::choose(nullptr, bin, src), src);
    EXPECT_EQ(AssetRoot::choose("", bin, src), src);
    fs::current_path(before);

    // A stray folder without the catalogue beside the program is not a root.
    fs::create_directories(bin / "assets" / "levels");
    EXPECT_EQ(AssetRoot::choose(nullptr, bin, src), src);

    // Installed the way the install rules lay them out: bin/ and share/quillfarrow/.
    assetsAt(dir / "share" / "quillfarrow" / "assets");
    EXPECT_EQ(AssetRoot::choose(nullptr, bin, src), src) << "share/quillfarrow/assets is not the layout";
    assetsAt(dir / "share" / "quillfarrow");
    EXPECT_EQ(AssetRoot::choose(nullptr, bin, src), dir / "share" / "quillfarrow");
    assetsAt(bin / "assets");
    EXPECT_EQ(AssetRoot::choose(nullptr, bin, src), bin / "assets");
    // The variable wins, even over installed assets.
    EXPECT_EQ(AssetRoot::choose("/opt/qf/assets", bin, src), fs::path("/opt/qf/assets"));
}

// A packaged build has no source tree: without installed assets it names the
// installed place (so its error says where they belong), never a relative path.
TEST_F(AssetRootTest, APackagedBuildWithoutAssetsPointsAtItsInstalledPlace) {
    const fs::path bin = dir / "bin";
    EXPECT_EQ(AssetRoot::choose(nullptr, bin, fs::path()), dir / "share" / "quillfarrow");
    EXPECT_TRUE(AssetRoot::choose(nullptr, fs::path(), fs::path()).is_absolute());
    assetsAt(dir / "share" / "quillfarrow");
    EXPECT_EQ(AssetRoot::choose(nullptr, bin, fs::path()), dir / "share" / "quillfarrow");
}

TEST_F(AssetRootTest, SafeWritesLeaveAWholeFileOrTheOldOne) {
    const fs::path file = dir / "report.json";
    EXPECT_EQ(writeFileSafely(file, "old"), "");
    EXPECT_EQ(writeFileSafely(file, "new contents"), "");
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "new contents");

    // Linux fails each write to this device with ENOSPC, which stands in for a full disk.
    EXPECT_NE(writeFileSafely("/dev/full", "bytes").find("No space left on device"), std::string::npos);
    EXPECT_NE(writeFileSafely(dir / "missing" / "x.json", "bytes").find("No such file or directory"), std::string::npos);
    EXPECT_EQ(writeFileSafely(dir, "bytes"), "it is a folder");
    EXPECT_EQ(writeFileSafely("", "bytes"), "no file name");
    // Counts direct children only: report.json is the one expected, as bikes.json lies deeper in
    // src/assets.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

}  // namespace
