/*
 * Simulates an ad SDK on a timed callback queue: starts and loads are queued with the settings'
 * delays, and their results arrive when the queue is pumped. A full-screen load settles fill or no
 * fill when it is requested, then delivers an ad object good for one show. Showing goes through
 * present(), which takes the outcome from the settings or the presenter and queues the closing
 * events. Banners instead switch on and off through the presenter. The network, its ads and its
 * banners share one Core, and with it the queue, presenter and cap.
 */
#include "platform/SimulatedPrimaryNetwork.h"

namespace qf {
namespace {

using Core = SimulatedPrimaryNetwork::Core;
using Forced = AdNetworkSettings::ForcedOutcome;

// Shows an ad through the presenter, or ends it the forced way at the next pump.
void present(const std::shared_ptr<Core>& core, AdFormat format, const std::string& unit,
             std::function<void(AdOutcome)> done) {
    // Forced::NoFill needs no case of its own here: fills() turns down every load under it, so no
    // ad object is handed out to show.
    auto& forced = core->settings.forcedOutcome;
    if (forced && *forced != Forced::NoFill) {
        AdOutcome o = *forced == Forced::Complete ? AdOutcome::Completed : AdOutcome::Skipped;
        core->queue.after(0, [done, o] { done(o); });
        return;
    }
    if (!core->presenter) {
        core->queue.after(0, [done] { done(AdOutcome::Failed); });
        return;
    }
    if (core->pauseWhileCovered) core->cover.cover();
    std::weak_ptr<Core> weak = core;
    core->presenter->present({format, "primary", unit, core->isTestUnit(unit)}, [weak, done](AdOutcome o) {
        auto c = weak.lock();
        if (!c) return;
        // Going through the queue keeps the closing events out of the presenter's own call, even
        // if it answers from inside present(). The cover is lifted first, so the handlers in done
        // already run uncovered.
        c->queue.after(0, [c, done, o] {
            c->cover.uncover();
            done(o);
        });
    });
}

// A full-screen ad that can be shown once. The opening events fire inside show() itself, while
// refusals and the end come through the queue. A refusal by the cap leaves shown_ false, so the
// same ad can be tried again later.
class SimInterstitial : public PrimaryInterstitial {
public:
    SimInterstitial(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}
    bool canShowAd() const override { return !shown_; }
    void show() override {
        if (shown_) {
            core_->queue.after(0, [this, self = keep()] { onFailedToOpen.invoke("already shown"); });
            return;
        }
        // Filled before another network's ad was shown: the cap holds it back.
        if (!core_->cap->open(core_->queue.now())) {
            core_->queue.after(0, [this, self = keep()] { onFailedToOpen.invoke("frequency cap"); });
            return;
        }
        // Recorded before the opening events, so a handler that asks the cap already finds this ad
        // counted.
        core_->cap->shown(core_->queue.now());
        shown_ = true;
        onOpened.invoke();
        onImpression.invoke();
        present(core_, AdFormat::Interstitial, unit_, [this, self = keep()](AdOutcome o) {
            if (o == AdOutcome::Failed) onFailedToOpen.invoke("no presenter");
            else onClosed.invoke();
        });
    }
    std::weak_ptr<SimInterstitial> weakSelf;

private:
    // Queued lambdas use the raw this pointer, and the pointer returned here keeps the ad alive
    // until they have run. It is null unless weakSelf was set after construction.
    std::shared_ptr<SimInterstitial> keep() { return weakSelf.lock(); }
    std::shared_ptr<Core> core_;
    std::string unit_;
    bool shown_ = false;
};

// Works like the interstitial but never asks the cap, since the player chooses to watch. Only a
// Completed outcome pays: onPaid, then earned, then onClosed. A Skipped one goes straight to
// onClosed.
class SimRewarded : public PrimaryRewardedAd {
public:
    SimRewarded(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}
    bool canShowAd() const override { return !shown_; }
    void show(std::function<void(const AdReward&)> earned) override {
        if (shown_) {
            core_->queue.after(0, [this, self = keep()] { onFailedToOpen.invoke("already shown"); });
            return;
        }
        shown_ = true;
        onOpened.invoke();
        onImpression.invoke();
        present(core_, AdFormat::Rewarded, unit_, [this, self = keep(), earned](AdOutcome o) {
            if (o == AdOutcome::Failed) {
                onFailedToOpen.invoke("no presenter");
                return;
            }
            if (o == AdOutcome::Completed) {
                onPaid.invoke(0.0, "USD");
                // The reward callback may be empty; the ad then closes without paying out.
                if (earned) earned(AdReward{"coins", 1});
            }
            onClosed.invoke();
        });
    }
    std::weak_ptr<SimRewarded> weakSelf;

private:
    std::shared_ptr<SimRewarded> keep() { return weakSelf.lock(); }
    std::shared_ptr<Core> core_;
    std::string unit_;
    bool shown_ = false;
};

// The banner is visible only while it is wanted, loaded and has a presenter. Each change of those
// flags goes through refresh(). For example, load() then hide() before the load ends leaves
// loaded_ true but wanted_ false, so nothing appears until show().
class SimBanner : public PrimaryBannerView {
public:
    SimBanner(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}
    ~SimBanner() override {
        if (visible_ && core_->presenter) core_->presenter->setBannerVisible(false, request());
    }
    // A banner shows itself once it has loaded, until hidden.
    void load(const AdRequest& request) override {
        wanted_ = true;
        core_->loads.push_back(unit_);
        core_->requests.push_back(request);
        // Held weakly so that a pending load does not keep a banner alive after the game has
        // dropped it.
        std::weak_ptr<SimBanner> weak = weakSelf;
        bool fill = core_->fills();
        core_->queue.after(core_->settings.primary.loadSeconds, [weak, fill] {
            if (auto b = weak.lock()) {
                // A reload that gets no fill clears loaded_, so refresh() takes down a banner that
                // was showing.
                b->loaded_ = fill;
                b->refresh();
            }
        });
    }
    void show() override {
        wanted_ = true;
        refresh();
    }
    void hide() override {
        wanted_ = false;
        refresh();
    }
    bool visible() const override { return visible_; }
    std::weak_ptr<SimBanner> weakSelf;

private:
    AdPresenter::Request request() const { return {AdFormat::Banner, "primary", unit_, core_->isTestUnit(unit_)}; }
    void refresh() {
        bool v = wanted_ && loaded_ && core_->presenter;
        // The presenter hears about changes only; repeated show() or hide() calls stop here.
        if (v == visible_) return;
        visible_ = v;
        if (core_->presenter) core_->presenter->setBannerVisible(v, request());
    }
    std::shared_ptr<Core> core_;
    std::string unit_;
    bool loaded_ = false, wanted_ = false, visible_ = false;
};

}  // namespace

// A forced outcome decides without drawing a random number. Otherwise a draw below the rate fills:
// 0.4 against a rate of 0.5 does, 0.7 does not, and a rate of 0 never does.
bool Core::fills() {
    if (settings.forcedOutcome == Forced::NoFill) return false;
    if (settings.forcedOutcome) return true;
    return std::uniform_real_distribution<double>(0, 1)(rng) < settings.primary.fillRate;
}

bool Core::isTestUnit(const std::string& unit) const {
    return unit == settings.primaryTestInterstitialId || unit == settings.primaryTestRewardedId ||
           unit == settings.primaryTestBannerId;
}

SimulatedPrimaryNetwork::SimulatedPrimaryNetwork(const AdNetworkSettings& settings, AdPresenter* presenter,
                                                 std::shared_ptr<InterstitialCap> cap)
    : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    core_->presenter = presenter;
    core_->cap = cap ? std::move(cap)
                     : std::make_shared<InterstitialCap>(settings.interstitialFirstAfterSeconds,
                                                         settings.interstitialEverySeconds);
    // The same seed and the same order of loads give the same fills on every run with the same
    // library.
    core_->rng.seed(settings.seed);
}

SimulatedPrimaryNetwork::~SimulatedPrimaryNetwork() {
    // Ads the game still holds outlive the network; they show nothing more.
    core_->presenter = nullptr;
    core_->queue.clear();  // owed callbacks hold the core and the ads
    // The callback that would have lifted the cover can no longer be pumped, so an ad still open
    // must not leave it in place.
    core_->cover.uncover();
}

void SimulatedPrimaryNetwork::start(std::function<void(std::optional<StartStatus>)> done) {
    ++core_->startCalls;
    bool fails = core_->settings.primary.startFails;
    std::weak_ptr<Core> weak = core_;
    core_->queue.after(core_->settings.primary.startSeconds, [weak, done, fails] {
        // The flag is set before done runs, so done can already rely on started(). A failed start
        // leaves it unchanged and passes nullopt.
        if (auto c = weak.lock(); c && !fails) c->started = true;
        if (done) done(fails ? std::nullopt : std::optional<StartStatus>(StartStatus{"house", true}));
    });
}

void SimulatedPrimaryNetwork::loadInterstitial(const std::string& unitId, const AdRequest& request,
                                               LoadedInterstitial done) {
    core_->loads.push_back(unitId);
    core_->requests.push_back(request);
    // Settled at request time, not on delivery. If the cap opens at 60 s, a load requested at 58 s
    // gets no fill even when its answer is due at 63 s. The draw comes first, so a closed cap
    // still uses up a random number.
    bool fill = core_->fills() && core_->cap->open(core_->queue.now());
    auto core = core_;
    core_->queue.after(core_->settings.primary.loadSeconds, [core, unitId, done, fill] {
        if (!fill) return done(nullptr, "No fill");
        auto ad = std::make_shared<SimInterstitial>(core, unitId);
        // Must be set before done, which may call show() at once and so need keep().
        ad->weakSelf = ad;
        done(ad, {});
    });
}

void SimulatedPrimaryNetwork::loadRewarded(const std::string& unitId, const AdRequest& request, LoadedRewarded done) {
    core_->loads.push_back(unitId);
    core_->requests.push_back(request);
    bool fill = core_->fills();
    auto core = core_;
    core_->queue.after(core_->settings.primary.loadSeconds, [core, unitId, done, fill] {
        if (!fill) return done(nullptr, "No fill");
        auto ad = std::make_shared<SimRewarded>(core, unitId);
        ad->weakSelf = ad;
        done(ad, {});
    });
}

std::shared_ptr<PrimaryBannerView> SimulatedPrimaryNetwork::createBanner(const std::string& unitId) {
    auto b = std::make_shared<SimBanner>(core_, unitId);
    // Without this, load() would queue an empty weak pointer and its result would be lost.
    b->weakSelf = b;
    return b;
}

}  // namespace qf
