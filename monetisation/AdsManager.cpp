/*
 * Runs two ad networks side by side and pays out the rewards for watched videos. Start-up waits
 * for an answer to the consent question; after that, onFrame pumps both networks, and their
 * callbacks change the state kept here: which secondary placements are ready, which primary ads
 * are held, and whether an interstitial is open. Interstitials try the primary network first and
 * fall back to the secondary, while rewarded videos go the other way round. A finished video leads
 * to GiveReward, which acts on the current rewardIndex and reaches the screens through AdsHooks.
 */
#include "monetisation/AdsManager.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/Coins.h"
#include "gameplay/Constants.h"
#include "monetisation/AdsHooks.h"
#include "platform/AdNetworks.h"
#include "platform/AppServices.h"
#include "ui/BikeHandler.h"

using qf::AdNetworks;

// Hands the secondary network's callbacks to the manager while it lives.
class AdsManager::Listener : public qf::SecondaryAdListener {
public:
    explicit Listener(AdsManager& m) : manager(m) {}
    qf::Ref<AdsManager> manager;
    void OnInitializationComplete() override {
        if (auto* m = manager.get()) m->OnInitializationComplete();
    }
    void OnInitializationFailed(const std::string& e) override {
        if (auto* m = manager.get()) m->OnInitializationFailed(e);
    }
    void OnSecondaryAdLoaded(const std::string& p) override {
        if (auto* m = manager.get()) m->OnSecondaryAdLoaded(p);
    }
    void OnSecondaryFailedToLoad(const std::string& p, const std::string& e) override {
        if (auto* m = manager.get()) m->OnSecondaryFailedToLoad(p, e);
    }
    void OnSecondaryShowFailure(const std::string& p, const std::string& e) override {
        if (auto* m = manager.get()) m->OnSecondaryShowFailure(p, e);
    }
    void OnSecondaryShowStart(const std::string& p) override {
        if (auto* m = manager.get()) m->OnSecondaryShowStart(p);
    }
    void OnSecondaryShowClick(const std::string& p) override {
        if (auto* m = manager.get()) m->OnSecondaryShowClick(p);
    }
    void OnSecondaryShowComplete(const std::string& p, qf::ShowCompletionState s) override {
        if (auto* m = manager.get()) m->OnSecondaryShowComplete(p, s);
    }
};

// The first manager to wake becomes the instance and survives scene loads; a later one destroys
// its own object, so the network state is not split between two managers.
void AdsManager::onWake() {
    if (!instance) {
        instance = this;
        qf::Engine::current().keepAcrossLoads(object());
    } else if (instance.get() != this) {
        qf::destroy(object());
    }
}

void AdsManager::onDestroy() {
    // The networks hold the listener weakly: nothing reaches a dead manager.
    listener_.reset();
    // The run is over for the live manager (the engine is going away).
    if (instance.get() == this) _isInitialized.reset();
}

bool AdsManager::online() { return qf::AppServices::current().internetReachable(); }

// Either key counts as an answer. A missing npa reads as -1, so a stored 0 is an answer just as
// much as a stored 1.
bool AdsManager::consentAnswered() {
    const qf::KeyValueStore& store = qf::Engine::current().store();
    return store.getInt("Bool", 0) != 0 || store.getInt("npa", -1) != -1;
}

// The common gate for requests and shows: closed while the consent question is open and whenever
// the internet is unreachable. It is checked anew at each step, since the connection can drop
// between a request and its show.
bool AdsManager::mayRequest() const { return !waitingForConsent_ && online(); }

void AdsManager::onFirstFrame() {
    // Must exist before startNetworks, which passes it to the secondary network. This is the
    // owning reference, so resetting it in onDestroy cuts the callbacks off.
    listener_ = std::make_shared<Listener>(*this);
    const qf::AdNetworkSettings& s = AdNetworks::settings();
    // Ids already set on the component win; the settings fill only the empty ones.
    auto fill = [](std::string& field, const std::string& value) {
        if (field.empty()) field = value;
    };
    fill(SecondaryGameId, s.secondaryGameId);
    fill(_androidIntAdUnitId, s.secondaryInterstitialPlacement);
    fill(_androidRewAdUnitId, s.secondaryRewardedPlacement);
    fill(PrimaryInterstitialId, s.primaryInterstitialId);
    fill(PrimaryRewardedId, s.primaryRewardedId);
    fill(PrimaryBannerId, s.primaryBannerId);
    testAds = testAds || s.testAds;
    TestDeviceIds = s.testDeviceIds;

    // Comes after the fill because test ids replace even ids set on the component. The secondary
    // placements keep their names; only the game id changes.
    if (testAds) {
        PrimaryInterstitialId = s.primaryTestInterstitialId;
        PrimaryRewardedId = s.primaryTestRewardedId;
        PrimaryBannerId = s.primaryTestBannerId;
        SecondaryGameId = s.secondaryTestGameId;
    }
    // Nothing is asked of a network, the banner neither, before the player has
    // answered the consent question of a first start.
    waitingForConsent_ = !consentAnswered();
    if (!waitingForConsent_) startNetworks();
}

// Called once consent is answered, either from the first frame or later from onFrame.
void AdsManager::startNetworks() {
    if (mayRequest()) {
        InitializeSecondaryNetwork();
        LoadAd();
    }
    if (auto* p = AdNetworks::primary()) {
        // The primary network gets its options before it is started below.
        p->setPauseWhileCovered(true);
        p->setEventsOnMainThread(true);
        p->setTestDeviceIds(TestDeviceIds);
    }
    if (mayRequest()) InitializePrimaryNetwork();
}

void AdsManager::onFrame() {
    // Network events reach the game here, on the main thread, in real time (an ad
    // loads while the game stands paused).
    if (waitingForConsent_ && consentAnswered()) {
        // Cleared before startNetworks, because mayRequest would otherwise still refuse
        // everything, and so that this branch runs only once.
        waitingForConsent_ = false;
        startNetworks();
    }
    double now = qf::Engine::current().time().realtimeSinceStartup;
    if (auto* p = AdNetworks::primary()) p->pump(now);
    if (auto* s = AdNetworks::secondary()) s->pump(now);
}

// ---------------------------------------------------------------- start-up

void AdsManager::InitializeSecondaryNetwork() {
    if (auto* s = AdNetworks::secondary()) s->initialize(SecondaryGameId, testAds, listener_);
}

void AdsManager::InitializePrimaryNetwork() {
    // The flag has three states: empty means not started, false means starting, true means
    // started. Any value blocks a second start.
    if (_isInitialized.has_value()) return;
    qf::PrimaryAdNetwork* p = AdNetworks::primary();
    if (!p) return;
    // Set before start is called, so a callback that came at once would not have its result
    // overwritten.
    _isInitialized = false;
    qf::Ref<AdsManager> self(this);
    p->start([self](std::optional<qf::PrimaryAdNetwork::StartStatus> status) {
        if (!status) {
            // No status means the start failed; emptying the flag lets a later call try again.
            _isInitialized.reset();
            return;
        }
        if (AdsManager* m = self.get()) {
            m->RequestBanner();
            m->ShowBannerAd();
        }
        _isInitialized = true;
    });
    // These two requests go out right away, without waiting for the start callback; only the
    // banner waits for it.
    RequestInterstitial();
    RequestRewardedAd();
}

void AdsManager::StartPrimaryNetwork() {
    if (auto* p = AdNetworks::primary()) p->start([](std::optional<qf::PrimaryAdNetwork::StartStatus>) {});
}

// Preloads the interstitial and the rewarded placement, so that a later show finds them ready.
void AdsManager::LoadAd() {
    if (!mayRequest()) return;
    loadSecondary(_androidIntAdUnitId);
    loadSecondary(_androidRewAdUnitId);
}

void AdsManager::loadSecondary(const std::string& placement) {
    if (auto* s = AdNetworks::secondary()) s->load(placement, listener_);
}

void AdsManager::showSecondary(const std::string& placement) {
    // Readiness has to be read before the next line clears it. An interstitial that was not ready
    // is not marked as open.
    if (placement == _androidIntAdUnitId) interstitialOpen_ = secondaryPlacementReady(placement);
    // A loaded ad is good for one show; the placement counts as ready again only after
    // OnSecondaryAdLoaded.
    secondaryReady_[placement] = false;
    if (auto* s = AdNetworks::secondary()) s->show(placement, listener_);
}

bool AdsManager::secondaryPlacementReady(const std::string& placement) const {
    // Uses find so that asking about a placement that never loaded gives false without adding an
    // entry to the map.
    auto it = secondaryReady_.find(placement);
    return it != secondaryReady_.end() && it->second;
}

// ---------------------------------------------------------------- banner

qf::AdRequest AdsManager::adRequestBuild() const {
    qf::AdRequest r;
    r.keywords.push_back(AdNetworks::settings().targetingKeyword);
    // Sends the consent choice along with the request, as text: a value of 1 goes out as "1".
    r.extras["npa"] = std::to_string(npaValue);
    return r;
}

void AdsManager::RequestBanner() {
    // A banner that already exists is kept, so repeated calls do not stack a second one.
    if (!mayRequest() || bannerView) return;
    qf::PrimaryAdNetwork* p = AdNetworks::primary();
    if (!p) return;
    bannerView = p->createBanner(PrimaryBannerId);
    bannerView->load(adRequestBuild());
}

// Shows the existing banner, or creates and loads one if there is none yet.
void AdsManager::ShowBanner() {
    if (!mayRequest()) return;
    if (bannerView) bannerView->show();
    else RequestBanner();
}

void AdsManager::HideBanner() {
    if (bannerView) bannerView->hide();
}

// ---------------------------------------------------------------- interstitials

void AdsManager::RequestInterstitial() {
    if (!mayRequest()) return;
    qf::PrimaryAdNetwork* p = AdNetworks::primary();
    if (!p) return;
    qf::AdRequest request;
    request.keywords.push_back(AdNetworks::settings().targetingKeyword);
    qf::Ref<AdsManager> self(this);
    p->loadInterstitial(PrimaryInterstitialId, request,
                        [self](std::shared_ptr<qf::PrimaryInterstitial> ad, const std::string&) {
                            AdsManager* m = self.get();
                            // A failed load delivers no ad, and whatever interstitial was held
                            // before stays in place.
                            if (!m || !ad) return;
                            // Both handlers are attached before the ad is stored, so no ad can be
                            // shown from here without a way to clear interstitialOpen_.
                            ad->onClosed.add([self] {
                                if (AdsManager* a = self.get()) a->interstitialOpen_ = false;
                            });
                            ad->onFailedToOpen.add([self](const std::string&) {
                                if (AdsManager* a = self.get()) a->interstitialOpen_ = false;
                            });
                            m->interstitial = std::move(ad);
                        });
}

void AdsManager::ShowInterstitial() {
    if (!mayRequest()) return;
    if (interstitial && interstitial->canShowAd()) {
        interstitialOpen_ = true;
        setLoadingScreen(true);
        startRoutine(ShowPrimaryInterstitialAfterDelay());
    } else {
        // Asks the primary network for an ad for next time, while the secondary network covers
        // this one.
        RequestInterstitial();
        if (secondaryPlacementReady(_androidIntAdUnitId)) interstitialOpen_ = true;
        startRoutine(ShowSecondaryInterstitialAfterDelay());
    }
}

// The primary half of ShowInterstitial, with no fallback: without a ready ad nothing happens.
void AdsManager::ShowPrimaryInterstitial() {
    if (!mayRequest()) return;
    if (interstitial && interstitial->canShowAd()) {
        interstitialOpen_ = true;
        setLoadingScreen(true);
        startRoutine(ShowPrimaryInterstitialAfterDelay());
    }
}

qf::Routine AdsManager::ShowPrimaryInterstitialAfterDelay() {
    // Real seconds, so the wait also runs out while the game's time is stopped. The loading screen
    // covers it.
    co_await qf::wait::realSeconds(2.0f);
    if (interstitial) interstitial->show();
    else interstitialOpen_ = false;
    startRoutine(HideLoadingPanel());
}

qf::Routine AdsManager::ShowSecondaryInterstitialAfterDelay() {
    co_await qf::wait::realSeconds(0.02f);
    ShowSecondaryInterstitial();
}

void AdsManager::ShowSecondaryInterstitial() {
    if (!mayRequest()) return;
    showSecondary(_androidIntAdUnitId);
    startRoutine(HideLoadingPanel());
}

void AdsManager::ShowSecondaryAd() { ShowSecondaryInterstitial(); }

// Starts no HideLoadingPanel itself; the secondary network's show-start and show-failure callbacks
// do that.
void AdsManager::ShowAd() {
    if (!mayRequest()) return;
    showSecondary(_androidIntAdUnitId);
}

// Ends every interstitial path: refills both secondary placements, then takes the loading screen
// down.
qf::Routine AdsManager::HideLoadingPanel() {
    co_await qf::wait::seconds(0.2f);
    loadSecondary(_androidIntAdUnitId);
    loadSecondary(_androidRewAdUnitId);
    setLoadingScreen(false);
}

void AdsManager::setLoadingScreen(bool on) {
    if (qf::SceneObject* o = loadingScreen.get()) o->setActive(on);
}

// ---------------------------------------------------------------- rewarded videos

void AdsManager::RequestRewardedAd() {
    if (!mayRequest()) return;
    qf::PrimaryAdNetwork* p = AdNetworks::primary();
    if (!p) return;
    qf::Ref<AdsManager> self(this);
    p->loadRewarded(PrimaryRewardedId, adRequestBuild(),
                    [self](std::shared_ptr<qf::PrimaryRewardedAd> ad, const std::string&) {
                        AdsManager* m = self.get();
                        if (!m || !ad) return;
                        m->rewardedAd = std::move(ad);
                        // Registered on the stored ad, because the local pointer has been moved
                        // from by now.
                        m->RegisterEventHandlers(*m->rewardedAd);
                    });
}

void AdsManager::RegisterEventHandlers(qf::PrimaryRewardedAd& ad) {
    qf::Ref<AdsManager> self(this);
    // The next video is asked for as soon as this one closes.
    ad.onClosed.add([self] {
        if (AdsManager* m = self.get()) m->RequestRewardedAd();
    });
}

// True if either network has a video ready, matching the two sources ShowRewardedVideo tries.
bool AdsManager::isRewardedVideoAvailable() const {
    if (!mayRequest()) return false;
    return secondaryPlacementReady(_androidRewAdUnitId) || (rewardedAd && rewardedAd->canShowAd());
}

void AdsManager::ShowRewardedVideo() {
    if (!mayRequest()) return;
    if (secondaryPlacementReady(_androidRewAdUnitId)) {
        showSecondary(_androidRewAdUnitId);
        return;
    }
    // The secondary video was not ready, so it is loaded for next time while the primary one is
    // tried now.
    loadSecondary(_androidRewAdUnitId);
    if (!ShowRewardedAd()) {
        RequestRewardedAd();
        tellNoVideo();
    }
}

// True means a video was put on screen, not that the reward was earned; that comes later through
// the callback. The callback reads rewardIndex at that time, so it must still hold the wanted id.
bool AdsManager::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->canShowAd()) return false;
    qf::Ref<AdsManager> self(this);
    rewardedAd->show([self](const qf::AdReward&) {
        if (AdsManager* m = self.get()) m->GiveReward();
    });
    return true;
}

void AdsManager::ShowPrimaryRewardedAd() {
    if (mayRequest()) ShowRewardedAd();
}

void AdsManager::tellNoVideo() {
    if (AdsHooks::menuWarning) AdsHooks::menuWarning(kNoVideoText);
    if (AdsHooks::hudWarning) AdsHooks::hudWarning(kNoVideoText);
    // The speed-capture screen waits on this video: give the game back, unpaid.
    if (rewardIndex == 6 && AdsHooks::speedCaptureClose) AdsHooks::speedCaptureClose(false);
}

// ---------------------------------------------------------------- secondary callbacks

void AdsManager::OnInitializationComplete() {
    loadSecondary(_androidIntAdUnitId);
    loadSecondary(_androidRewAdUnitId);
}

void AdsManager::OnInitializationFailed(const std::string&) {}

void AdsManager::OnSecondaryAdLoaded(const std::string& placement) {
    isSecondaryAdReady = true;
    secondaryReady_[placement] = true;
}

void AdsManager::OnSecondaryFailedToLoad(const std::string&, const std::string&) {}

void AdsManager::OnSecondaryShowStart(const std::string&) { startRoutine(HideLoadingPanel()); }

// Clears the open flag, reloads both placements and lifts the loading screen, so a failed show
// does not leave the game covered.
void AdsManager::OnSecondaryShowFailure(const std::string& placement, const std::string&) {
    if (placement == _androidIntAdUnitId) interstitialOpen_ = false;
    loadSecondary(_androidIntAdUnitId);
    loadSecondary(_androidRewAdUnitId);
    startRoutine(HideLoadingPanel());
}

void AdsManager::OnSecondaryShowClick(const std::string&) {}

void AdsManager::OnSecondaryShowComplete(const std::string& placement, qf::ShowCompletionState state) {
    if (placement == _androidIntAdUnitId) interstitialOpen_ = false;
    // Only a rewarded video watched to the end pays; a skipped one or an interstitial stops here.
    if (placement != _androidRewAdUnitId || state != qf::ShowCompletionState::Completed) return;
    GiveReward();
    loadSecondary(_androidRewAdUnitId);
    loadSecondary(_androidIntAdUnitId);
}

// ---------------------------------------------------------------- rewards

void AdsManager::GiveReward() {
    try {
        applyReward(rewardIndex);
    } catch (const std::exception&) {
        // A failing step ends its row; nothing else changes.
    }
}

void AdsManager::applyReward(int id) {
    switch (id) {
    case 1:
        // The balance grows before the hooks run, since they redraw the coin texts from it.
        Coins::add(Constants::watchVideoFreeCoins);
        if (AdsHooks::menuCoinsChanged) AdsHooks::menuCoinsChanged();
        if (AdsHooks::hudCoinsChanged) AdsHooks::hudCoinsChanged();
        break;
    case 2: {
        int bike = BikeHandler::shownIndex();
        qf::KeyValueStore& store = qf::Engine::current().store();
        // Views add up per bike across sessions in the store. With videosCount 3 and 2 views
        // stored, this video makes 3 and the bike is marked as purchased; with 1 stored it makes 2
        // and only the count is saved.
        int views = store.getInt(Constants::bikeWatchVideoKey(bike), 0) + 1;
        store.setInt(Constants::bikeWatchVideoKey(bike), views);
        BikeHandler* catalogue = BikeHandler::instance.get();
        // Without a catalogue, or with an index outside it, the view is still counted but nothing
        // is unlocked.
        if (catalogue && bike >= 0 && bike < int(catalogue->allBikes.size()) &&
            views >= catalogue->allBikes[size_t(bike)].videosCount)
            store.setInt(Constants::bikePurchasedKey(bike), 1);
        if (AdsHooks::menuBikeUnlocked) AdsHooks::menuBikeUnlocked();
        break;
    }
    case 3:
        if (AdsHooks::fuelReward) AdsHooks::fuelReward();
        break;
    case 4:
        if (AdsHooks::doubleReward) AdsHooks::doubleReward();
        break;
    case 5:
        if (AdsHooks::dailyRewardChest) AdsHooks::dailyRewardChest();
        break;
    case 6:
        // Passing true closes the screen as paid; tellNoVideo passes false for the same screen
        // when no video could be shown.
        if (AdsHooks::speedCaptureClose) AdsHooks::speedCaptureClose(true);
        break;
    case 7:
        if (AdsHooks::wheelSpinWithAd) AdsHooks::wheelSpinWithAd();
        break;
    case 8:
        if (AdsHooks::claim5x) AdsHooks::claim5x();
        break;
    // An unknown id gives nothing.
    default:
        break;
    }
}
