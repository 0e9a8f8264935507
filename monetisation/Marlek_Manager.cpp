/*
 * Builds two sets of promotion banners, main and backscreen, and serves their links and pictures
 * by 1-based index. Each set takes the same path: its feed is fetched and kept, entries are
 * selected, obtainPicture fills the textures, and onLateFrame marks the set ready once its pending
 * count reaches zero. Pictures are decoded on other threads, but finishDecodes hands the results
 * on from onFrame, so the lists are only changed there. A reset raises the set's generation
 * number, and callbacks carrying an older number are ignored.
 */
#include "monetisation/Marlek_Manager.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "platform/AppServices.h"
#include "platform/InstalledPackages.h"

namespace {

float gameTime() { return float(qf::Engine::current().time().time); }

}  // namespace

// The first instance stays and survives scene loads; a later one destroys its own object.
void Marlek_Manager::onWake() {
    if (!Instance) {
        Instance = this;
        qf::Engine::current().keepAcrossLoads(object());
    } else if (Instance.get() != this) {
        qf::destroy(object());
    }
}

void Marlek_Manager::onDestroy() {
    // A duplicate being destroyed must leave the pointer to the surviving instance in place.
    if (Instance.get() == this) Instance = nullptr;
    // A decode still running reads into its own cache object; wait for it, hand nothing on.
    for (Decode& d : decodes_) d.picture.wait();
    // Dropping the entries also drops their callbacks, which hold a pointer to this manager.
    decodes_.clear();
}

// The decode function runs on another thread and so must not touch the manager's members; what
// follows it runs later, from finishDecodes. The future has to be stored, because the destructor
// of one returned by std::async waits for the task and would stall the frame.
void Marlek_Manager::decodeOff(std::function<qf::ImagePtr()> decode, std::function<void(qf::ImagePtr)> then) {
    decodes_.push_back({std::async(std::launch::async, std::move(decode)), std::move(then)});
}

void Marlek_Manager::finishDecodes() {
    // Callbacks may start new decodes: take the finished ones out first.
    std::vector<Decode> done;
    for (auto it = decodes_.begin(); it != decodes_.end();) {
        // A wait of zero seconds only polls, so an unfinished decode stays in the list for a later
        // frame.
        if (it->picture.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            done.push_back(std::move(*it));
            it = decodes_.erase(it);
        } else {
            ++it;
        }
    }
    for (Decode& d : done) d.then(d.picture.get());
}

void Marlek_Manager::onFirstFrame() {
    // A duplicate must not start fetches or a reset timer of its own.
    if (Instance.get() != this) return;
    if (dataDirectory.empty()) dataDirectory = qf::AppServices::current().dataDirectory();
    cache_ = std::make_unique<qf::MarlekPictureCache>(dataDirectory);
    readInstalledApps();
    startMain({});
    startBackscreen(false);
    callRepeating(ResetInterval, ResetInterval, [this] {
        ResetMainBanners();
        ResetBackscreenBanners();
    });
}

void Marlek_Manager::readInstalledApps() {
    InstalledApps.clear();
    // A function set beforehand is used as it is; otherwise the application ids are read once and
    // copied into the lambda, which answers each prefix from that copy.
    if (!GetPackageList) {
        auto ids = qf::desktopApplicationIds(qf::xdgDataDirectories());
        GetPackageList = [ids](const std::string& prefix) { return qf::packageList(ids, prefix); };
    }
    for (const char* prefix : {"com.velmora.", "com.tandrel."})
        for (std::string& name : qf::splitPackageList(GetPackageList(prefix))) InstalledApps.push_back(std::move(name));
}

void Marlek_Manager::onFrame() {
    http_.pump();
    finishDecodes();
    if (qf::Engine::current().input().keyDown(qf::Key::G)) ResetMainBanners();
}

void Marlek_Manager::onLateFrame() {
    // A set becomes ready at the end of the frame its last picture arrived in.
    if (mainPending_ == 0) {
        // The value -1 means that no set is being built, so this block runs once for each finished
        // set.
        mainPending_ = -1;
        mainReady_ = true;
        mainUpdated_ = gameTime();
        completionCheck();
    }
    if (backPending_ == 0) {
        backPending_ = -1;
        backReady_ = true;
        backUpdated_ = gameTime();
        completionCheck();
    }
}

bool Marlek_Manager::saved(int screen) const {
    const bool flags[] = {isAd1, isAd2, isAd3, isAd4, isAd5};
    // The range test comes first and guards the array. Screens 6 and up have no flag and count as
    // not saved.
    return screen >= 1 && screen <= 5 && flags[screen - 1];
}

void Marlek_Manager::startMain(std::vector<bool> skipInstalled) {
    // Once a feed has been parsed it is kept, so later resets select from memory without another
    // request.
    if (mainFeed_) return selectMain(std::move(skipInstalled));
    if (Marlek_AdURL.empty() || mainFetching_) return;
    mainFetching_ = true;
    int gen = mainGen_;
    http_.get(Marlek_AdURL, [this, gen](qf::HttpResponse r) {
        mainFetching_ = false;
        if (gen != mainGen_ || !r.ok()) return;
        auto feed = qf::parseMarlekFeed(r.body);
        if (!feed) return;
        // selectMain needs the screens to begin at 1 and rise, so a feed listing the highest
        // screen first is turned round once, before it is kept.
        std::reverse(feed->begin(), feed->end());
        mainFeed_ = std::move(feed);
        selectMain({});
    }, feedOptions);
}

// Works in up to two passes. The first, with skipInstalled empty, leaves out installed apps and
// notes which screens end up with nothing. The second lets just those screens show installed apps
// too. If both apps of screen 2 are installed, the first pass yields {false, true} and the second
// accepts them for screen 2 only. Entries whose link contains BundleID are left out in both
// passes.
void Marlek_Manager::selectMain(std::vector<bool> skipInstalled) {
    const auto& slots = *mainFeed_;
    auto eligible = [&](const qf::MarlekEntry& e) {
        if (e.adurl.find(BundleID) != std::string::npos) return false;
        bool skip = !skipInstalled.empty() && size_t(e.screen - 1) < skipInstalled.size() && skipInstalled[e.screen - 1];
        return skip || !qf::marlekInstalled(e.adurl, InstalledApps);
    };
    std::vector<Marlek_Grouping> groupings;
    for (const auto& e : slots) {
        if (size_t(e.screen) > groupings.size()) {
            // Screens must come as 1, 2, 3...: a gap leaves the set not ready.
            if (size_t(e.screen) != groupings.size() + 1) return;
            groupings.push_back({e.screen, {}});
        }
        if (eligible(e)) groupings[e.screen - 1].SlotIDs.push_back(e.slot);
    }
    if (groupings.empty()) return;
    const bool firstPass = skipInstalled.empty();
    bool anyEmpty = false;
    for (const auto& g : groupings) {
        if (firstPass) skipInstalled.push_back(g.SlotIDs.empty());
        anyEmpty = anyEmpty || g.SlotIDs.empty();
    }
    if (anyEmpty) {
        // The second pass gets a non-empty vector, so it is not a first pass again and the
        // recursion ends there.
        if (firstPass) return selectMain(std::move(skipInstalled));
        return;  // a screen with nothing to show even with its installed apps
    }

    auto& store = qf::Engine::current().store();
    // A position of -1 means that the screen's slot is not chosen yet; counted holds how many
    // eligible entries of the screen have gone by.
    std::vector<int> position(groupings.size(), -1), counted(groupings.size(), 0);
    for (const auto& e : slots) {
        if (!eligible(e)) continue;
        size_t s = size_t(e.screen - 1);
        if (position[s] < 0) {
            std::string key = "Marlek_ADSlot_" + std::to_string(s);
            // Moves one slot on from the stored position and wraps: with 3 eligible slots a stored
            // 2 gives 3, which becomes 0. With nothing stored the result is slot 1, or 0 if there
            // is only one. Only screens marked as saved write the new position back.
            int next = store.getInt(key, 0) + 1;
            position[s] = next < int(groupings[s].SlotIDs.size()) ? next : 0;
            if (saved(e.screen)) store.setInt(key, position[s]);
        }
        if (counted[s]++ == position[s]) {
            Main_BannerURLs.push_back(e.adurl);
            Main_BannerImageURLs.push_back(e.imgurl);
        }
    }

    int gen = mainGen_;
    Main_BannerTextures.assign(Main_BannerImageURLs.size(), nullptr);
    // The extra one is held until every picture has been asked for, so the count cannot reach zero
    // inside the loop even when obtainPicture answers at once. Five pictures start it at 6.
    mainPending_ = int(Main_BannerImageURLs.size()) + 1;
    for (size_t i = 0; i < Main_BannerImageURLs.size(); ++i) {
        bool wanted = includedScreenIDs.empty() ||
                      std::find(includedScreenIDs.begin(), includedScreenIDs.end(), int(i + 1)) != includedScreenIDs.end();
        if (!wanted) {
            // The texture stays null but keeps its place, so the indices of the links and the
            // textures still match.
            --mainPending_;
            continue;
        }
        obtainPicture(Main_BannerImageURLs[i], [this, gen, i](qf::ImagePtr image) {
            // After a reset the lists belong to another selection; a late picture would land in
            // the wrong place and lower the new count.
            if (gen != mainGen_) return;
            Main_BannerTextures[i] = std::move(image);
            --mainPending_;
        });
    }
    --mainPending_;
}

void Marlek_Manager::startBackscreen(bool skipInstalled) {
    if (backFeed_) return selectBackscreen(skipInstalled);
    if (Marlek_AdURL_Backscreen.empty() || backFetching_) return;
    backFetching_ = true;
    int gen = backGen_;
    http_.get(Marlek_AdURL_Backscreen, [this, gen](qf::HttpResponse r) {
        backFetching_ = false;
        if (gen != backGen_ || !r.ok()) return;
        auto feed = qf::parseMarlekFeed(r.body);
        if (!feed) return;
        backFeed_ = std::move(feed);
        selectBackscreen(false);
    }, feedOptions);
}

// The first pass takes apps that are not installed. If they number fewer than Backscreen_AdLimit,
// a second pass keeps them and adds installed ones: with a limit of 5 and 3 found, at least 2 more
// are needed. If it is still short, the set does not become ready.
void Marlek_Manager::selectBackscreen(bool skipInstalled) {
    std::set<size_t> taken;
    if (!skipInstalled) backSelected_.clear();
    for (const auto& [url, img] : backSelected_)
        for (size_t i = 0; i < backFeed_->size(); ++i)
            if ((*backFeed_)[i].adurl == url) taken.insert(i);
    for (size_t i = 0; i < backFeed_->size(); ++i) {
        const auto& e = (*backFeed_)[i];
        if (taken.count(i)) continue;
        if (!skipInstalled && qf::marlekInstalled(e.adurl, InstalledApps)) continue;
        bool same = std::any_of(backSelected_.begin(), backSelected_.end(), [&](const auto& s) {
            std::string package = qf::marlekPackageName(s.first);
            // The empty check matters because an empty string is found in every link, which would
            // make all later entries count as the same app.
            return !package.empty() && e.adurl.find(package) != std::string::npos;
        });
        if (same) continue;
        backSelected_.emplace_back(e.adurl, e.imgurl);
        taken.insert(i);
    }
    if (int(backSelected_.size()) < Backscreen_AdLimit) {
        if (!skipInstalled) selectBackscreen(true);
        return;
    }
    // A Fisher-Yates shuffle: each place is swapped with itself or a later one. Only the first
    // Backscreen_AdLimit entries get pictures, so a longer selection varies between resets.
    // Writing k + 1 on the left avoids unsigned wrap-around when the list is empty.
    for (size_t k = 0; k + 1 < backSelected_.size(); ++k) {
        std::uniform_int_distribution<size_t> pick(k, backSelected_.size() - 1);
        std::swap(backSelected_[k], backSelected_[pick(random_)]);
    }
    for (const auto& [url, img] : backSelected_) {
        Backscreen_BannerURLs.push_back(url);
        Backscreen_BannerImageURLs.push_back(img);
    }
    int gen = backGen_;
    Backscreen_BannerTextures.assign(size_t(Backscreen_AdLimit), nullptr);
    // As in selectMain, one extra is held until the loop has made its requests.
    backPending_ = Backscreen_AdLimit + 1;
    for (int i = 0; i < Backscreen_AdLimit; ++i) {
        obtainPicture(Backscreen_BannerImageURLs[size_t(i)], [this, gen, i](qf::ImagePtr image) {
            if (gen != backGen_) return;
            Backscreen_BannerTextures[size_t(i)] = std::move(image);
            --backPending_;
        });
    }
    --backPending_;
}

// Looks in memory, then on disk, then downloads. The callback may run before this returns, when
// the picture is in memory, or in a later frame, and it gets nullptr if no picture could be had.
void Marlek_Manager::obtainPicture(const std::string& url, std::function<void(qf::ImagePtr)> done) {
    std::string base = qf::MarlekPictureCache::baseOf(url);
    int64_t version = qf::MarlekPictureCache::versionOf(url);
    if (auto it = memory_.find(base); it != memory_.end() && it->second.first == version && it->second.second)
        return done(it->second.second);
    std::optional<std::string> name = qf::MarlekPictureCache::fileName(url);
    auto keep = [this, base, version](qf::ImagePtr image) {
        // Memory holds one version per base URL, so a picture with a new version number replaces
        // the old one.
        if (image) memory_[base] = {version, image};
        return image;
    };
    // Both sets often want the same picture at once: one read or download serves them all.
    auto& waiting = downloads_[url];
    waiting.push_back([keep, done = std::move(done)](qf::ImagePtr image) { done(keep(std::move(image))); });
    // An earlier caller has already started the work for this URL; its result will reach this
    // callback too.
    if (waiting.size() > 1) return;
    if (name && UseCaching && cache_->exists(*name)) {
        // Decoded off the main thread: a big picture must not stall a frame. A file that
        // is refused or does not decode is deleted by read(); it is downloaded instead.
        decodeOff([folder = dataDirectory, file = *name] { return qf::MarlekPictureCache(folder).read(file); },
                  [this, url, name](qf::ImagePtr image) {
                      // The waiting callbacks stay in downloads_, so the download answers them.
                      if (!image) return download(url, name);
                      auto callbacks = std::move(downloads_[url]);
                      downloads_.erase(url);
                      for (auto& done : callbacks) done(image);
                  });
        return;
    }
    download(url, name);
}

void Marlek_Manager::download(const std::string& url, const std::optional<std::string>& name) {
    http_.get(url, [this, url, name](qf::HttpResponse r) {
        auto hand = [this, url](qf::ImagePtr image) {
            // The list is moved out and its entry erased before any callback runs, so a callback
            // may ask for the same URL again without changing the list being walked.
            auto callbacks = std::move(downloads_[url]);
            downloads_.erase(url);
            for (auto& done : callbacks) done(image);
        };
        // A failed download stays transparent and is tried again at the next selection.
        if (!r.ok()) return hand(nullptr);
        // Without a usable file name the empty string makes store decode the picture without
        // keeping a file.
        decodeOff([folder = dataDirectory, file = name ? *name : std::string(), body = std::move(r.body)] {
            return qf::MarlekPictureCache(folder).store(file, body);
        }, hand);
    }, pictureOptions);
}

// Waits for both sets, since by then the files they read or stored have been given a fresh write
// time and the clean-up passes them over.
void Marlek_Manager::completionCheck() {
    if (!mainReady_ || !backReady_ || CacheCleanedThisSession) return;
    CacheCleanedThisSession = true;
    cache_->cleanUp();
}

// Does nothing while a set is still being built. Otherwise the lists are emptied first, so lookups
// find no banner until the new selection has filled them.
void Marlek_Manager::ResetMainBanners() {
    if (!mainReady_) return;
    mainReady_ = false;
    ++mainGen_;
    Main_BannerURLs.clear();
    Main_BannerImageURLs.clear();
    Main_BannerTextures.clear();
    startMain({});
}

void Marlek_Manager::ResetBackscreenBanners() {
    if (!backReady_) return;
    backReady_ = false;
    ++backGen_;
    Backscreen_BannerURLs.clear();
    Backscreen_BannerImageURLs.clear();
    Backscreen_BannerTextures.clear();
    startBackscreen(false);
}

qf::ImagePtr Marlek_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) const {
    const auto& list = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
    // Index 1 reads element 0. Zero, negative and too large indices give nullptr, as does a
    // picture that has not arrived.
    return bannerIndex >= 1 && size_t(bannerIndex) <= list.size() ? list[size_t(bannerIndex - 1)] : nullptr;
}

std::string Marlek_Manager::GetAdURL(int bannerIndex, bool isBackscreen) const {
    const auto& list = isBackscreen ? Backscreen_BannerURLs : Main_BannerURLs;
    return bannerIndex >= 1 && size_t(bannerIndex) <= list.size() ? list[size_t(bannerIndex - 1)] : std::string();
}

void Marlek_Manager::ProcessRequest(const std::string& url) {
    // The answer is dropped, so the caller does not learn whether the request succeeded.
    http_.get(url, [](qf::HttpResponse) {}, feedOptions);
}
