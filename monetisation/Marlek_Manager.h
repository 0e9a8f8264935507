#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "monetisation/MarlekFeed.h"
#include "monetisation/MarlekPictureCache.h"
#include "platform/AsyncHttpClient.h"

struct Marlek_Grouping {
    int ScreenID = 0;
    std::vector<char> SlotIDs;
};

// The publisher's own cross-promotion: fetches the feed of its other apps, leaves out the
// installed ones, picks the banners of two sets (one per feed screen, rotating; and three
// drawn from the whole feed) and loads their pictures through the promo-cache folder.
// Lives for the whole run; transfers are pumped from its frame, never waited on.
class Marlek_Manager : public qf::Component {
public:
    static inline qf::Ref<Marlek_Manager> Instance;

    std::string BundleID = "com.Velmora.Quillfarrow";
    std::string Marlek_AdURL, Marlek_AdURL_Backscreen;  // empty: that set is never fetched
    std::vector<int> includedScreenIDs;
    bool isAd1 = false, isAd2 = false, isAd3 = false, isAd4 = false, isAd5 = false;
    int Backscreen_AdLimit = 3;
    bool UseCaching = true;
    float ResetInterval = 8;

    std::vector<std::string> Main_BannerURLs, Main_BannerImageURLs;
    std::vector<qf::ImagePtr> Main_BannerTextures;
    std::vector<std::string> Backscreen_BannerURLs, Backscreen_BannerImageURLs;
    std::vector<qf::ImagePtr> Backscreen_BannerTextures;
    std::vector<std::string> InstalledApps;
    bool CacheCleanedThisSession = false;

    // The device's package list for a prefix ("a,b," or ""); defaults to the desktop entries.
    std::function<std::string(const std::string& prefix)> GetPackageList;
    // Where promo-cache/ lives; defaults to the platform's data directory.
    std::filesystem::path dataDirectory;
    qf::HttpRequestOptions feedOptions{5000, 15000, size_t(1) << 20};
    qf::HttpRequestOptions pictureOptions{5000, 20000, size_t(4) << 20};

    bool Main_MarlekReady() const { return mainReady_; }
    bool Backscreen_MarlekReady() const { return backReady_; }
    float MainLastUpdated() const { return mainUpdated_; }
    float BackscreenLastUpdated() const { return backUpdated_; }

    qf::ImagePtr GetAdTexture(int bannerIndex, bool isBackscreen) const;
    std::string GetAdURL(int bannerIndex, bool isBackscreen) const;
    void ResetMainBanners();
    void ResetBackscreenBanners();
    void ProcessRequest(const std::string& url);
    qf::AsyncHttpClient& http() { return http_; }

    void onWake() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onLateFrame() override;
    void onDestroy() override;

private:
    void readInstalledApps();
    void startMain(std::vector<bool> skipInstalled);
    void selectMain(std::vector<bool> skipInstalled);
    void startBackscreen(bool skipInstalled);
    void selectBackscreen(bool skipInstalled);
    void obtainPicture(const std::string& url, std::function<void(qf::ImagePtr)> done);
    void download(const std::string& url, const std::optional<std::string>& name);
    // Runs decode on a worker; then, on a later frame, hands its picture to then.
    void decodeOff(std::function<qf::ImagePtr()> decode, std::function<void(qf::ImagePtr)> then);
    void finishDecodes();
    void completionCheck();
    bool saved(int screen) const;

    qf::AsyncHttpClient http_;
    std::unique_ptr<qf::MarlekPictureCache> cache_;
    std::optional<std::vector<qf::MarlekEntry>> mainFeed_, backFeed_;
    bool mainFetching_ = false, backFetching_ = false;
    std::map<std::string, std::pair<int64_t, qf::ImagePtr>> memory_;
    std::map<std::string, std::vector<std::function<void(qf::ImagePtr)>>> downloads_;
    struct Decode {
        std::future<qf::ImagePtr> picture;
        std::function<void(qf::ImagePtr)> then;
    };
    std::vector<Decode> decodes_;  // pictures decoding off the main thread
    int mainGen_ = 0, backGen_ = 0;
    int mainPending_ = -1, backPending_ = -1;  // pictures still loading; -1 = no selection waiting
    bool mainReady_ = false, backReady_ = false;
    float mainUpdated_ = 0, backUpdated_ = 0;
    std::vector<std::pair<std::string, std::string>> backSelected_;
    std::mt19937 random_{std::random_device{}()};
};
