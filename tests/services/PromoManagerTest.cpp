/*
 * Runs the promo manager inside a real engine against a local server and a test device. A test
 * first sets the server's answers, then calls launch(), which points a new manager at a feed, and
 * then runs frames until the main set and the backscreen set are ready. After that it reads the
 * chosen addresses and pictures from the manager. The key-value store lasts from one launch to the
 * next within a test, which is how saved positions are checked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screens/PromoBanners.h"
#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/UiImage.h"
#include "monetisation/Marlek_Handler.h"
#include "monetisation/Marlek_Manager.h"
#include "platform/TestAppServices.h"
#include "tests/services/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The package follows the only equals sign, where marlekPackageName() finds it again.
std::string store(const std::string& package) { return "https://store.example/details?id=" + package; }

// The picture address goes into the feed as it stands. Tests that look at textures give a full
// address, while those that only check which app was chosen make do with a bare path.
struct Slot {
    std::string slotid, package, img;
};
// Joins the fields without escaping, so none of them may contain a quote or a backslash. One slot
// gives {"slots": [{"slotid": "1a", "adurl": "...", "imgurl": "..."}]}, and an empty list gives an
// empty array.
std::string feedOf(const std::vector<Slot>& slots) {
    std::string out = R"({"slots": [)";
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i) out += ",";
        out += R"({"slotid": ")" + slots[i].slotid + R"(", "adurl": ")" + store(slots[i].package) +
               R"(", "imgurl": ")" + slots[i].img + "\"}";
    }
    return out + "]}";
}

class Promo : public ::testing::Test {
protected:
    qf::Engine engine;
    qf::TestAppServices device;
    LocalHttpServer server;
    std::string png;
    std::string installed;  // the device's answer for "com.velmora."
    Marlek_Manager* manager = nullptr;
    // The worst frame of the whole test, over all its launches, since it is never reset.
    Clock::duration longestFrame{};

    void SetUp() override {
        qf::AppServices::setCurrent(&device);
        fs::remove_all(device.dataDir);
        fs::create_directories(device.dataDir);
        // The width of 3 is what later checks look for to tell a loaded picture from an empty
        // placeholder.
        qf::Image image(3, 2, qf::Color{0, 1, 0, 1});
        fs::path file = device.dataDir / "p.png";
        ASSERT_TRUE(qf::savePng(image, file.string()));
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        png = s.str();
        // Removed so that a test listing the data folder finds only what the manager wrote.
        fs::remove(file);
        server.set("/img/a.png", {200, png});
    }
    void TearDown() override {
        if (Marlek_Manager::Instance) qf::destroy(Marlek_Manager::Instance->object());
        // The manager's destruction is completed by a frame, and this one has to run while the
        // device is still the current one.
        frame();
        qf::AppServices::setCurrent(nullptr);
        fs::remove_all(device.dataDir);
    }
    // A fresh manager, as at a new launch; the store keeps what the last one saved.
    void launch(const std::string& feedPath, std::function<void(Marlek_Manager&)> setup = {}) {
        if (Marlek_Manager::Instance) {
            qf::destroy(Marlek_Manager::Instance->object());
            // Lets the old manager go completely before the new one is added, so that the two
            // never overlap.
            frame();
        }
        manager = &qf::createObject("Marlek").addComponent<Marlek_Manager>();
        // Both sets read the same feed. An empty path leaves the manager's addresses as they are.
        if (!feedPath.empty()) manager->Marlek_AdURL = manager->Marlek_AdURL_Backscreen = server.url(feedPath);
        manager->GetPackageList = [this](const std::string& prefix) {
            return prefix == "com.velmora." ? installed : std::string();
        };
        // Short limits, so that a transfer to a silent server is over well within the five seconds
        // settle() allows.
        manager->feedOptions.connectTimeoutMs = manager->pictureOptions.connectTimeoutMs = 500;
        manager->feedOptions.totalTimeoutMs = manager->pictureOptions.totalTimeoutMs = 800;
        // Runs before the new manager's first frame, so flags and limits set here already apply to
        // its first selection.
        if (setup) setup(*manager);
    }
    void frame() {
        auto t0 = Clock::now();
        engine.advanceFrame(1.0f / 60);
        longestFrame = std::max(longestFrame, Clock::now() - t0);
        // Gives the network and decoding threads real time to work. It comes after the
        // measurement, so it does not count as part of the frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until both sets are ready (or the given wall time passes).
    bool settle(double seconds = 5) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            frame();
            if (manager->Main_MarlekReady() && manager->Backscreen_MarlekReady()) return true;
        }
        return false;
    }
    // For tests that look at the backscreen set alone, including one where the main set never gets
    // ready. It gives up after 3000 frames, which is at least three seconds of real time.
    bool backscreenReady() {
        for (int i = 0; i < 3000 && !manager->Backscreen_MarlekReady(); ++i) frame();
        return manager->Backscreen_MarlekReady();
    }
    // Drops the current main set and waits for a new choice. settle() also wants the backscreen
    // set, so use this only where both can be ready.
    std::vector<std::string> reselectMain() {
        manager->ResetMainBanners();
        EXPECT_TRUE(settle());
        return manager->Main_BannerURLs;
    }
};

// Both apps of screen 1 are installed, so hiding them would leave it empty and either may show. On
// screen 2 only b1 is installed, so b2 must come up on each of the three selections.
TEST_F(Promo, AScreenWhoseAppsAreAllInstalledShowsThemOthersHideInstalledApps) {
    // Reversed, the feed reads 1a 1b 2a 2b.
    server.set("/ad/1.json", {200, feedOf({{"2b", "com.velmora.b2", "/img/a.png"},
                                           {"2a", "com.velmora.b1", "/img/a.png"},
                                           {"1b", "com.velmora.a2", "/img/a.png"},
                                           {"1a", "com.velmora.a1", "/img/a.png"}})});
    // The leading space and the trailing comma are part of the test, as the device's list may
    // contain them.
    installed = " com.velmora.a1,com.velmora.a2,com.velmora.b1,";
    launch("/ad/1.json");
    ASSERT_TRUE(settle());
    for (int i = 0; i < 3; ++i) {
        auto urls = reselectMain();
        ASSERT_EQ(urls.size(), 2u);
        EXPECT_TRUE(urls[0] == store("com.velmora.a1") || urls[0] == store("com.velmora.a2")) << urls[0];
        EXPECT_EQ(urls[1], store("com.velmora.b2"));
    }
}

// In reading order the apps are a, b, c at positions 0, 1, 2, and a selection steps on by one from
// the saved position. With nothing saved, each selection steps from 0 to 1 and shows b. With isAd1
// set the position is kept, so the choices run b, c, a and, after a new launch, b again at
// position 1.
TEST_F(Promo, TheRotationPositionIsSavedOnlyWhenTheScreenSaysSo) {
    server.set("/ad/1.json", {200, feedOf({{"1c", "com.velmora.c", "/img/a.png"},
                                           {"1b", "com.velmora.b", "/img/a.png"},
                                           {"1a", "com.velmora.a", "/img/a.png"}})});
    launch("/ad/1.json");
    ASSERT_TRUE(settle());
    std::vector<std::string> shown = {manager->Main_BannerURLs.at(0)};
    for (int i = 0; i < 3; ++i) shown.push_back(reselectMain().at(0));
    // Four entries: the choice made at launch and three reselections.
    EXPECT_EQ(shown, std::vector<std::string>(4, store("com.velmora.b")));
    EXPECT_FALSE(engine.store().hasKey("Marlek_ADSlot_0"));

    launch("/ad/1.json", [](Marlek_Manager& m) { m.isAd1 = true; });
    ASSERT_TRUE(settle());
    // A braced list is evaluated from left to right, so the first address is read before the
    // reselections replace it.
    shown = {manager->Main_BannerURLs.at(0), reselectMain().at(0), reselectMain().at(0)};
    EXPECT_EQ(shown, (std::vector<std::string>{store("com.velmora.b"), store("com.velmora.c"), store("com.velmora.a")}));
    // The position survives a new launch.
    launch("/ad/1.json", [](Marlek_Manager& m) { m.isAd1 = true; });
    ASSERT_TRUE(settle());
    EXPECT_EQ(manager->Main_BannerURLs.at(0), store("com.velmora.b"));
    EXPECT_EQ(engine.store().getInt("Marlek_ADSlot_0"), 1);
}

// Of the three apps only b may show: c is installed, and the 1a entry is left out although the
// device does not list it. The choice therefore cannot change, and the update time is what proves
// that a reselection took place.
TEST_F(Promo, ASingleEligibleAppIsAlwaysShownAndReselectionFollowsTheClockAndG) {
    server.set("/ad/1.json", {200, feedOf({{"1b", "com.velmora.b", "/img/a.png"},
                                           {"1a", "com.Velmora.Quillfarrow", "/img/a.png"},
                                           {"1c", "com.velmora.c", "/img/a.png"}})});
    installed = "com.velmora.c,";
    launch("/ad/1.json", [](Marlek_Manager& m) { m.isAd1 = true; });
    ASSERT_TRUE(settle());
    float first = manager->MainLastUpdated();
    EXPECT_EQ(manager->Main_BannerURLs, std::vector<std::string>{store("com.velmora.b")});
    engine.input().setKey(qf::Key::G, true);
    frame();
    // Released after one frame, so that the key does not go on asking for new selections during
    // settle().
    engine.input().setKey(qf::Key::G, false);
    EXPECT_FALSE(manager->Main_MarlekReady());
    ASSERT_TRUE(settle());
    EXPECT_EQ(manager->Main_BannerURLs, std::vector<std::string>{store("com.velmora.b")});
    EXPECT_GT(manager->MainLastUpdated(), first);
    float afterG = manager->MainLastUpdated();
    // 510 frames at 60 a second are 8.5 s of game time, in which the manager must choose again
    // without a key press.
    for (int i = 0; i < 8 * 60 + 30; ++i) frame();
    EXPECT_GT(manager->MainLastUpdated(), afterG);
}

// Three slots share one picture, so a single download must serve them all. The query number
// becomes part of the file name, which makes version 13 a separate file; version 12 is then no
// longer read and can grow old.
TEST_F(Promo, PicturesAreCachedPerVersionAndUnreadOnesGoAfterThirtyDays) {
    std::ofstream(device.dataDir / "profile.db") << "keep";
    server.set("/img/promo.jpg?12", {200, png});
    server.set("/img/promo.jpg?13", {200, png});
    auto feedWith = [&](const std::string& version) {
        return feedOf({{"1a", "com.velmora.a", server.url("/img/promo.jpg?" + version)},
                       {"1b", "com.velmora.b", server.url("/img/promo.jpg?" + version)},
                       {"1c", "com.velmora.c", server.url("/img/promo.jpg?" + version)}});
    };
    server.set("/ad/1.json", {200, feedWith("12")});
    launch("/ad/1.json");
    ASSERT_TRUE(settle());
    fs::path cache = device.dataDir / "promo-cache";
    EXPECT_TRUE(fs::exists(cache / "promo_12.jpg"));
    ASSERT_NE(manager->GetAdTexture(1, false), nullptr);
    EXPECT_EQ(manager->GetAdTexture(1, false)->width, 3);
    EXPECT_NE(manager->GetAdTexture(3, true), nullptr);
    // Positions count from 1 and the backscreen set has three entries here, so the fourth has no
    // picture.
    EXPECT_EQ(manager->GetAdTexture(4, true), nullptr);
    EXPECT_EQ(server.hits("/img/promo.jpg?12"), 1);  // later uses come from memory

    // The next launch reads the file instead of downloading it.
    launch("/ad/1.json");
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.hits("/img/promo.jpg?12"), 1);

    server.set("/ad/1.json", {200, feedWith("13")});
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 31);
    fs::last_write_time(cache / "promo_12.jpg", old);
    // Made just as old as the picture, to show that the clean-up goes by folder and not by age
    // alone.
    fs::last_write_time(device.dataDir / "profile.db", old);
    launch("/ad/1.json");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(fs::exists(cache / "promo_13.jpg"));
    EXPECT_FALSE(fs::exists(cache / "promo_12.jpg"));
    EXPECT_TRUE(fs::exists(device.dataDir / "profile.db"));
}

// Package a appears twice on screen 1, b on both screens, and c is installed. That leaves a, b and
// d, exactly the three a set holds, so a repeat could only come at the cost of one of them.
TEST_F(Promo, TheBackscreenSetNeverRepeatsAPackage) {
    server.set("/ad/1.json", {200, feedOf({{"1a", "com.velmora.a", "/img/a.png"},
                                           {"1b", "com.velmora.a", "/img/a.png"},
                                           {"1c", "com.velmora.b", "/img/a.png"},
                                           {"2a", "com.velmora.b", "/img/a.png"},
                                           {"2b", "com.velmora.c", "/img/a.png"},
                                           {"2c", "com.velmora.d", "/img/a.png"}})});
    installed = "com.velmora.c,";
    launch("/ad/1.json");
    ASSERT_TRUE(backscreenReady());
    for (int i = 0; i < 6; ++i) {
        std::set<std::string> packages;
        for (const auto& url : manager->Backscreen_BannerURLs) packages.insert(qf::marlekPackageName(url));
        EXPECT_EQ(packages.size(), manager->Backscreen_BannerURLs.size());
        EXPECT_EQ(manager->Backscreen_BannerURLs.size(), 3u);
        manager->ResetBackscreenBanners();
        ASSERT_TRUE(backscreenReady());
    }
}

// Each entry goes wrong in its own way: an encoded path, dot segments, a page instead of a
// picture, a huge name, a missing file, a server that does not answer, a local file and a bare
// "..". Three of them still lead to real picture bytes and must be stored under harmless names
// inside the cache.
TEST_F(Promo, HostileFeedsWriteNothingOutsideTheCacheAndNeverStallAFrame) {
    server.set("/img/bad.png", {200, "<html>no picture</html>"});
    server.set("/img/slow.png", {200, "", true});
    server.set("/big.json", {200, std::string(50u << 20, ' ')});
    server.set("/dead.json", {200, "", true});
    server.set("/img/..%2F..%2Fprofile.db?1", {200, png});
    server.set("/x.png", {200, png});
    server.set("/img/" + std::string(10000, 'n') + ".png", {200, png});
    server.set("/ad/1.json", {200, feedOf({{"1a", "com.velmora.a", server.url("/img/..%2F..%2Fprofile.db?1")},
                                           {"2a", "com.velmora.b", server.url("/img/a.png/../../x.png")},
                                           {"3a", "com.velmora.c", server.url("/img/bad.png")},
                                           {"4a", "com.velmora.d", server.url("/img/" + std::string(10000, 'n') + ".png")},
                                           {"5a", "com.velmora.e", server.url("/img/missing.png")},
                                           {"6a", "com.velmora.f", server.url("/img/slow.png")},
                                           {"7a", "com.velmora.g", "file:///etc/passwd"},
                                           {"8a", "com.velmora.h", server.url("/img/..")}})});
    // Reversed, screens read 8..1: out of order, so only the backscreen set shows.
    launch("/ad/1.json", [](Marlek_Manager& m) { m.Backscreen_AdLimit = 8; });
    ASSERT_TRUE(backscreenReady());
    EXPECT_FALSE(manager->Main_MarlekReady());
    // An entry stays in the set when its picture fails, so there are eight addresses but, further
    // down, only three textures.
    EXPECT_EQ(manager->Backscreen_BannerURLs.size(), 8u);
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(device.dataDir))
        files.push_back(e.path().lexically_relative(device.dataDir).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"promo-cache", "promo-cache/..2F..2Fprofile_1.db",
                                               std::string("promo-cache/") + std::string(100, 'n') + "_0.png",
                                               "promo-cache/x_0.png"}));
    int shown = 0;
    for (int i = 1; i <= 8; ++i) shown += manager->GetAdTexture(i, true) != nullptr;
    EXPECT_EQ(shown, 3);

    for (const char* feed : {"/big.json", "/dead.json", "/missing.json"}) {
        SCOPED_TRACE(feed);
        launch(feed);
        // 1.2 s is longer than the total limit of 0.8 s, so each feed transfer has ended by itself
        // before the sets are checked.
        EXPECT_FALSE(settle(1.2));
        EXPECT_FALSE(manager->Main_MarlekReady() || manager->Backscreen_MarlekReady());
    }
    // Covers every frame of all four launches. The connection limit is 500 ms, so a frame that
    // waited for a dead transfer would go over the bound.
    EXPECT_LT(longestFrame, std::chrono::milliseconds(250));
}

// A banner without a picture keeps alpha 0, and a press on it must not open an address.
TEST_F(Promo, WithoutAFeedNothingIsFetchedAndBannersStayTransparent) {
    launch("");
    qf::SceneObject& banner = qf::createObject("Banner");
    auto& image = banner.addComponent<qf::UiImage>();
    auto& handler = banner.addComponent<Marlek_Handler>();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(image.color.a, 0);
    handler.FncBtnPress();
    EXPECT_TRUE(device.openedUrls.empty());
    EXPECT_EQ(manager->http().pending(), 0u);
}

// The filter admits screen 2 only. The main set still has three positions, because a texture is
// looked up by position minus one and leaving entries out would shift the others.
TEST_F(Promo, OnlyTheIncludedScreensGetPictures) {
    server.set("/img/b.png", {200, png});
    server.set("/img/c.png", {200, png});
    server.set("/ad/1.json", {200, feedOf({{"3a", "com.velmora.c", server.url("/img/c.png")},
                                           {"2a", "com.velmora.b", server.url("/img/b.png")},
                                           {"1a", "com.velmora.a", server.url("/img/a.png")}})});
    launch("/ad/1.json", [](Marlek_Manager& m) {
        m.includedScreenIDs = {2};
        m.UseCaching = false;
    });
    ASSERT_TRUE(settle());
    ASSERT_EQ(manager->Main_BannerTextures.size(), 3u);
    // Positions left out keep an empty placeholder and fetch nothing for the main set.
    for (int position : {1, 3}) {
        const qf::ImagePtr& t = manager->Main_BannerTextures[size_t(position - 1)];
        // A null pointer and a picture of width 0 both count as empty; null is tested first
        // because the width is read through the pointer.
        EXPECT_TRUE(!t || t->width == 0) << position;
    }
    ASSERT_NE(manager->Main_BannerTextures[1], nullptr);
    EXPECT_EQ(manager->Main_BannerTextures[1]->width, 3);
    // Without the filter every position gets its picture.
    launch("/ad/1.json", [](Marlek_Manager& m) { m.UseCaching = false; });
    ASSERT_TRUE(settle());
    for (const qf::ImagePtr& t : manager->Main_BannerTextures) EXPECT_TRUE(t && t->width == 3);
}

TEST_F(Promo, AFreshInstallHasNoFeedAddress) {
    qf::content::setPromoFeedOverride(std::nullopt);
    EXPECT_EQ(qf::content::promoFeedUrl(), "");
    qf::content::setPromoFeedOverride(server.url("/ad/1.json"));
    EXPECT_EQ(qf::content::promoFeedUrl(), server.url("/ad/1.json"));
    // The override is not tied to the fixture and would carry over into later tests.
    qf::content::setPromoFeedOverride(std::nullopt);
}

// The feed is reversed when read, so 1a is position 1 and 2a position 2, and banner 2 belongs to
// package b. Until the sets are ready the banner is transparent and a press does nothing.
TEST_F(Promo, ABannerShowsItsPictureAndATapOpensTheStorePage) {
    server.set("/ad/1.json", {200, feedOf({{"2a", "com.velmora.b", server.url("/img/a.png")},
                                           {"1a", "com.velmora.a", server.url("/img/a.png")}})});
    launch("/ad/1.json", [](Marlek_Manager& m) { m.Backscreen_AdLimit = 2; });
    qf::SceneObject& banner = qf::createObject("Banner");
    auto& image = banner.addComponent<qf::UiImage>();
    auto& handler = banner.addComponent<Marlek_Handler>();
    handler.bannerID = 2;
    frame();
    EXPECT_EQ(image.color.a, 0);
    handler.FncBtnPress();
    EXPECT_TRUE(device.openedUrls.empty());
    ASSERT_TRUE(settle());
    // The banner may have had its turn before the manager became ready in the last frame, so it
    // gets one more to pick up the picture.
    frame();
    EXPECT_EQ(image.color.a, 1);
    EXPECT_EQ(image.sprite.image, manager->GetAdTexture(2, false));
    handler.FncBtnPress();
    EXPECT_EQ(device.openedUrls, std::vector<std::string>{store("com.velmora.b")});
}

// Each screen's flag saves that screen's rotation position and no other's.
TEST_F(Promo, EachScreensFlagSavesOnlyItsOwnPosition) {
    std::vector<Slot> slots;
    // Screens run from 5 down to 1 and b comes before a, so the reversed feed reads 1a, 1b, 2a and
    // so on in order.
    for (int screen = 5; screen >= 1; --screen)
        for (const char* letter : {"b", "a"})
            slots.push_back({std::to_string(screen) + letter, "com.velmora.s" + std::to_string(screen) + letter,
                             "/img/a.png"});
    server.set("/ad/5.json", {200, feedOf(slots)});
    // Pointers to members let one loop set a different flag on each launch; m.*flags[k] is the
    // flag of screen k + 1.
    bool Marlek_Manager::*flags[] = {&Marlek_Manager::isAd1, &Marlek_Manager::isAd2, &Marlek_Manager::isAd3,
                                     &Marlek_Manager::isAd4, &Marlek_Manager::isAd5};
    for (int k = 0; k < 5; ++k) {
        // Positions saved in the previous round would otherwise look like saves of this one. The
        // keys count from 0, so isAd1 belongs to Marlek_ADSlot_0.
        for (int j = 0; j < 5; ++j) engine.store().deleteKey("Marlek_ADSlot_" + std::to_string(j));
        launch("/ad/5.json", [&](Marlek_Manager& m) { m.*flags[k] = true; });
        ASSERT_TRUE(settle()) << k;
        ASSERT_EQ(manager->Main_BannerURLs.size(), 5u);
        reselectMain();
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(engine.store().hasKey("Marlek_ADSlot_" + std::to_string(j)), j == k)
                << "isAd" << k + 1 << ", screen " << j + 1;
    }
}

// Pictures are decoded off the main thread, downloaded or read from the cache, so a
// big one never stalls a frame; the banners get them on a later frame.
TEST_F(Promo, PicturesAreDecodedOffTheMainThread) {
    server.set("/img/promo.png?5", {200, png});
    server.set("/ad/1.json", {200, feedOf({{"1a", "com.velmora.a", server.url("/img/promo.png?5")},
                                           {"1b", "com.velmora.b", server.url("/img/promo.png?5")},
                                           {"1c", "com.velmora.c", server.url("/img/promo.png?5")}})});
    std::mutex m;
    std::vector<std::thread::id> decodedOn;
    // Called on whichever thread does the decoding, so the list it fills needs the mutex.
    qf::MarlekPictureCache::beforeDecode = [&] {
        std::lock_guard<std::mutex> lock(m);
        decodedOn.push_back(std::this_thread::get_id());
    };
    for (const char* run : {"downloaded", "from the cache"}) {
        {
            // Held in a block of its own: a lock kept during launch() and settle() would block the
            // decoding thread in the hook, and the pictures would never arrive.
            std::lock_guard<std::mutex> lock(m);
            decodedOn.clear();
        }
        launch("/ad/1.json");
        ASSERT_TRUE(settle()) << run;
        ASSERT_NE(manager->GetAdTexture(1, false), nullptr) << run;
        std::lock_guard<std::mutex> lock(m);
        // Without this check the loop below would pass on an empty list, with no decoding seen at
        // all.
        ASSERT_FALSE(decodedOn.empty()) << run;
        for (std::thread::id id : decodedOn) EXPECT_NE(id, std::this_thread::get_id()) << run;
    }
    EXPECT_EQ(server.hits("/img/promo.png?5"), 1) << "the second launch read the cache";
    // The hook is static and refers to locals of this test, so it must be gone before they are.
    qf::MarlekPictureCache::beforeDecode = nullptr;
}

}  // namespace
