/*
 * Tests the parts of the promo feature one at a time, without a manager or an engine: transfers
 * against a local server, the feed parser, the search for installed apps and the picture cache. In
 * use they form a chain in which feed text becomes entries, an entry's store address gives a
 * package name, and its picture address gives a file name in the cache. There is no shared
 * fixture, so a test that needs files makes its own folder with freshDir() and removes it at the
 * end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"
#include "monetisation/MarlekFeed.h"
#include "monetisation/MarlekPictureCache.h"
#include "platform/AsyncHttpClient.h"
#include "platform/InstalledPackages.h"
#include "tests/services/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Removes leftovers first, so a test that stopped halfway cannot affect the next one with the same
// folder name.
fs::path freshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Gets the bytes of a 4 x 2 picture by saving it and reading the file back. The file is deleted
// again because later checks compare the complete listing of the same folder.
std::string pngBytes(const fs::path& dir) {
    qf::Image image(4, 2, qf::Color{1, 0, 0, 1});
    fs::path file = dir / "picture.png";
    EXPECT_TRUE(qf::savePng(image, file.string()));
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(file);
    return s.str();
}

// Every path under root, relative to it.
std::vector<std::string> listing(const fs::path& root) {
    std::vector<std::string> out;
    // The iterator does not follow links to folders by default, so such a link shows up as a
    // single entry and its target is not walked.
    for (auto& e : fs::recursive_directory_iterator(root)) out.push_back(e.path().lexically_relative(root).string());
    // Directory order is unspecified, so the list is sorted before it can be compared.
    std::sort(out.begin(), out.end());
    return out;
}

// Pumps until the transfer ends; reports the longest single pump.
struct Fetch {
    qf::HttpResponse response;
    bool done = false;
    Clock::duration longestPump{};
};
Fetch fetch(qf::AsyncHttpClient& client, const std::string& url, qf::HttpRequestOptions options = {}) {
    Fetch f;
    client.get(url, [&](qf::HttpResponse r) { f.response = std::move(r), f.done = true; }, options);
    // A transfer that never ends leaves done false after 20 s, and the caller's assertion fails
    // instead of the test hanging.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!f.done && Clock::now() < deadline) {
        auto t0 = Clock::now();
        client.pump();
        f.longestPump = std::max(f.longestPump, Clock::now() - t0);
        // The pause lies outside the measured span, so it does not count towards the longest pump.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return f;
}

TEST(PromoHttp, TransfersEndWithoutEverHoldingUpAFrame) {
    LocalHttpServer server;
    server.set("/ad/1.json", {200, R"({"slots": []})"});
    server.set("/big.json", {200, std::string(50u << 20, ' ')});
    server.set("/dead.json", {200, "", true});
    qf::HttpRequestOptions quick;
    quick.connectTimeoutMs = 500;
    quick.totalTimeoutMs = 800;
    // One MiB, while /big.json is 50 MiB, so that transfer has to be given up partway.
    quick.maxBytes = 1u << 20;

    // A status of 0 means that no HTTP status is expected, and then the response must carry an
    // error text. The 404 is different: it is not ok, but its status already says why.
    struct Case {
        std::string url;
        bool ok;
        long status;
    };
    const std::vector<Case> cases = {
        {server.url("/ad/1.json"), true, 200},
        {server.url("/none.png"), false, 404},
        {server.url("/big.json"), false, 0},
        {server.url("/dead.json"), false, 0},
        {"file:///etc/passwd", false, 0},
        {"ftp://127.0.0.1/x", false, 0},
    };
    qf::AsyncHttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Fetch f = fetch(client, c.url, quick);
        ASSERT_TRUE(f.done);
        EXPECT_EQ(f.response.ok(), c.ok);
        if (c.status) {
            EXPECT_EQ(f.response.status, c.status);
        }
        if (!c.ok && c.status == 0) {
            EXPECT_FALSE(f.response.error.empty());
        }
        // The bound is well below the time limits of 500 and 800 ms, so a pump that sat waiting
        // for a dead server would exceed it.
        EXPECT_LT(f.longestPump, std::chrono::milliseconds(200));
    }
    EXPECT_EQ(server.hits("/big.json"), 1);
    EXPECT_EQ(client.pending(), 0u);
}

// The slot id is read from its end: the last character is the slot and the one before it the
// screen, so "x9z" gives screen 9 and slot z. Screen 0, a missing digit, an id that is too short
// and an id that is not text each drop just that entry. Two of the eight entries remain, the
// second without a picture address.
TEST(PromoFeed, SlotIdsNameAScreenOrTheEntryIsSkipped) {
    auto feed = qf::parseMarlekFeed(R"({"slots": [
        {"slotid": "1a", "adurl": "u1", "imgurl": "i1"},
        {"slotid": "", "adurl": "u2"},
        {"slotid": "a", "adurl": "u3"},
        {"slotid": "ab", "adurl": "u4"},
        {"slotid": "0b", "adurl": "u5"},
        {"slotid": 12, "adurl": "u6"},
        {"slotid": "x9z", "adurl": "u7", "other": 1},
        "not an object"
    ], "extra": true})");
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->size(), 2u);
    EXPECT_EQ((*feed)[0].screen, 1);
    EXPECT_EQ((*feed)[0].slot, 'a');
    EXPECT_EQ((*feed)[0].imgurl, "i1");
    EXPECT_EQ((*feed)[1].screen, 9);
    EXPECT_EQ((*feed)[1].slot, 'z');
    EXPECT_EQ((*feed)[1].adurl, "u7");

    for (const char* bad : {"", "[]", "{\"slots\": 3}", "{\"slots\": [", "\x00\x01"}) EXPECT_FALSE(qf::parseMarlekFeed(bad));
}

TEST(PromoFeed, PackageNamesAndInstalledApps) {
    EXPECT_EQ(qf::marlekPackageName("https://s/details?id=com.velmora.a"), "com.velmora.a");
    // Everything after the first equals sign is the name, later equals signs included.
    EXPECT_EQ(qf::marlekPackageName("https://s/details?id=a=b"), "a=b");
    EXPECT_EQ(qf::marlekPackageName("https://s/details?id="), "");
    EXPECT_EQ(qf::marlekPackageName("https://s/details"), "");

    auto installed = qf::splitPackageList(" com.velmora.a, ,com.tandrel.b ,\n");
    EXPECT_EQ(installed, (std::vector<std::string>{"com.velmora.a", "com.tandrel.b"}));
    EXPECT_TRUE(qf::splitPackageList("").empty());
    EXPECT_TRUE(qf::marlekInstalled("https://s/details?id=com.tandrel.b", installed));
    EXPECT_FALSE(qf::marlekInstalled("https://s/details?id=com.tandrel.c", installed));
    // An empty name in the installed list must not match, or a single stray comma could hide every
    // app.
    EXPECT_FALSE(qf::marlekInstalled("https://s/details?id=x", {""}));
}

// An entry in a subfolder of applications gets the folder name and a dash in front, so
// kde/com.velmora.boat.desktop becomes kde-com.velmora.boat and the prefix "com.velmora." finds
// only the Racer entry. Letter case is ignored when matching but kept in the result. A folder that
// does not exist is passed over.
TEST(PromoInstalledApps, DesktopEntriesMatchedByPrefixIgnoringCase) {
    fs::path root = freshDir("qf-xdg");
    auto touch = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "[Desktop Entry]\n";
    };
    touch(root / "home/applications/com.Velmora.Racer.desktop");
    touch(root / "sys/applications/kde/com.velmora.boat.desktop");
    touch(root / "sys/applications/com.tandrel.Cards.desktop");
    touch(root / "sys/applications/com.velmora.notes.txt");
    touch(root / "other/com.velmora.hidden.desktop");

    auto ids = qf::desktopApplicationIds({root / "home", root / "sys", root / "missing"});
    EXPECT_EQ(qf::packageList(ids, "com.velmora."), "com.Velmora.Racer,");
    EXPECT_EQ(qf::packageList(ids, "KDE-COM.velmora."), "kde-com.velmora.boat,");
    EXPECT_EQ(qf::packageList(ids, "com.tandrel."), "com.tandrel.Cards,");
    EXPECT_EQ(qf::packageList(ids, "org."), "");

    setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    // The relative entry has to be left out of the result. Both variables apply to the whole
    // process, so they are unset again below.
    setenv("XDG_DATA_DIRS", ("relative:" + (root / "sys").string()).c_str(), 1);
    EXPECT_EQ(qf::xdgDataDirectories(), (std::vector<fs::path>{root / "home", root / "sys"}));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    fs::remove_all(root);
}

TEST(PromoCache, FileNamesStayInsideTheCacheFolder) {
    struct Case {
        std::string url;
        std::optional<std::string> name;
    };
    // The name is the last path part with the query number, or 0, put before the extension. For
    // "..%2F..%2Fprofile.db?1" the percent signs go and "_1" is added, which gives
    // "..2F..2Fprofile_1.db", a plain file name. The address with null characters needs its length
    // of 23 spelled out, or the string would end at the first one. Parts with nothing before the
    // extension give no name.
    const std::vector<Case> cases = {
        {"https://cdn/x/promo.jpg?12", "promo_12.jpg"},
        {"https://cdn/x/promo.jpg?13", "promo_13.jpg"},
        {"https://cdn/x/car.png", "car_0.png"},
        {"https://cdn/x/car.png?new", "car_0.png"},
        {"https://cdn/../../etc/passwd", "passwd_0"},
        {"https://cdn/a/..%2F..%2Fprofile.db?1", "..2F..2Fprofile_1.db"},
        {std::string("https://cdn/a\0b/c\0d.png", 23), "cd_0.png"},
        {"https://cdn/x/..", std::nullopt},
        {"https://cdn/x/.", std::nullopt},
        {"https://cdn/x/", std::nullopt},
        {"https://cdn/x/.png?4", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(qf::MarlekPictureCache::fileName(c.url), c.name);
    }
    auto longName = qf::MarlekPictureCache::fileName("https://cdn/" + std::string(10000, 'a') + ".png?7");
    ASSERT_TRUE(longName);
    // The stem is cut to 100 characters before the number and extension are added, so both
    // survive.
    EXPECT_EQ(*longName, std::string(100, 'a') + "_7.png");
}

TEST(PromoCache, OnlyPicturesAreKeptAndOldFilesGoAfterThirtyDays) {
    fs::path data = freshDir("qf-promo");
    std::ofstream(data / "profile.db") << "profile";
    qf::MarlekPictureCache cache(data);
    const std::string png = pngBytes(data);

    EXPECT_EQ(cache.store("bad_1.png", "<html>not a picture</html>"), nullptr);
    EXPECT_EQ(cache.store("empty_1.png", ""), nullptr);
    // PNG bytes under a .jpg name are accepted: the content decides, not the extension.
    qf::ImagePtr kept = cache.store("promo_12.jpg", png);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width, 4);
    EXPECT_EQ(listing(data), (std::vector<std::string>{"profile.db", "promo-cache", "promo-cache/promo_12.jpg"}));

    // A file that no longer decodes is dropped so the next selection downloads it again.
    std::ofstream(cache.folder() / "broken_3.png") << "garbage";
    EXPECT_EQ(cache.read("broken_3.png"), nullptr);
    EXPECT_FALSE(cache.exists("broken_3.png"));

    // promo_12 was last used 31 days ago, promo_13 29 days ago; a link leads outside.
    ASSERT_NE(cache.store("promo_13.jpg", png), nullptr);
    const auto now = fs::file_time_type::clock::now();
    auto daysAgo = [&](int d) { return now - std::chrono::hours(24 * d); };
    fs::last_write_time(cache.folder() / "promo_12.jpg", daysAgo(31));
    fs::last_write_time(cache.folder() / "promo_13.jpg", daysAgo(29));
    // Far older than the limit and reachable through the link, so it would be deleted if the
    // clean-up followed links out of the cache folder.
    fs::last_write_time(data / "profile.db", daysAgo(400));
    fs::create_directory_symlink(data, cache.folder() / "up");
    EXPECT_EQ(cache.cleanUp(now), 1);
    EXPECT_EQ(listing(data),
              (std::vector<std::string>{"profile.db", "promo-cache", "promo-cache/promo_13.jpg", "promo-cache/up"}));

    // Reading touches the file, so a picture still shown is never cleaned up.
    fs::last_write_time(cache.folder() / "promo_13.jpg", daysAgo(40));
    EXPECT_NE(cache.read("promo_13.jpg"), nullptr);
    EXPECT_EQ(cache.cleanUp(fs::file_time_type::clock::now()), 0);
    EXPECT_TRUE(cache.exists("promo_13.jpg"));
    fs::remove_all(data);
}

// A PNG whose header claims width x height (the pixels stay those of a 4 x 2 picture).
std::string pngClaiming(const std::string& png, uint32_t width, uint32_t height) {
    std::string out = png;
    for (int i = 0; i < 4; ++i) {
        out[size_t(16 + i)] = char((width >> (24 - 8 * i)) & 0xFF);
        out[size_t(20 + i)] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    return out;
}

// A picture larger than 4096 on a side is refused from its header, before any
// decoding, whether it comes from the feed or from the cache.
TEST(PromoCache, APictureLargerThan4096OnASideIsRefusedBeforeDecoding) {
    fs::path data = freshDir("qf-promo-huge");
    qf::MarlekPictureCache cache(data);
    const std::string png = pngBytes(data);
    EXPECT_TRUE(qf::MarlekPictureCache::acceptable(png));
    // 4096 itself is still allowed. The pixels do not match the claimed size, so acceptance also
    // shows that nothing was decoded.
    EXPECT_TRUE(qf::MarlekPictureCache::acceptable(pngClaiming(png, 4096, 4096)));
    EXPECT_FALSE(qf::MarlekPictureCache::acceptable(pngClaiming(png, 4097, 4)));
    EXPECT_FALSE(qf::MarlekPictureCache::acceptable(pngClaiming(png, 4, 4097)));
    EXPECT_FALSE(qf::MarlekPictureCache::acceptable(pngClaiming(png, 12000, 12000)));

    const std::string huge = pngClaiming(png, 12000, 12000);
    EXPECT_EQ(cache.store("huge_1.png", huge), nullptr);
    EXPECT_FALSE(cache.exists("huge_1.png"));
    // One cached by an older build is deleted when met.
    fs::create_directories(cache.folder());
    std::ofstream(cache.folder() / "huge_2.png", std::ios::binary) << huge;
    EXPECT_EQ(cache.read("huge_2.png"), nullptr);
    EXPECT_FALSE(cache.exists("huge_2.png"));
    fs::remove_all(data);
}

}  // namespace
