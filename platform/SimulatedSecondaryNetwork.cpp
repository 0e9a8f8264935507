/*
 * Simulates an ad SDK that works by named placements and reports to weakly held listeners through
 * a timed queue. Control runs from initialize() to load() to show(), and each step checks the
 * state left by the one before. A filled load puts the placement in loaded_, and a show that goes
 * ahead takes it out again. Interstitials also answer to a frequency cap, which can be shared with
 * another network.
 */
#include "platform/SimulatedSecondaryNetwork.h"

namespace qf {

using Forced = AdNetworkSettings::ForcedOutcome;

SimulatedSecondaryNetwork::SimulatedSecondaryNetwork(const AdNetworkSettings& settings, AdPresenter* presenter,
                                                     std::shared_ptr<InterstitialCap> cap)
    : settings_(settings),
      presenter_(presenter),
      cap_(cap ? std::move(cap)
               : std::make_shared<InterstitialCap>(settings.interstitialFirstAfterSeconds,
                                                   settings.interstitialEverySeconds)) {
    // The offset gives this network a different random sequence from one seeded with settings.seed
    // itself.
    rng_.seed(settings.seed + 7919);
}

SimulatedSecondaryNetwork::~SimulatedSecondaryNetwork() {
    *alive_ = false;
    cover_.uncover();
}

bool SimulatedSecondaryNetwork::fills() {
    if (settings_.forcedOutcome == Forced::NoFill) return false;
    if (settings_.forcedOutcome) return true;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < settings_.secondary.fillRate;
}

void SimulatedSecondaryNetwork::initialize(const std::string& gameId, bool testMode,
                                           std::weak_ptr<SecondaryAdListener> listener) {
    ++initializeCalls_;
    // Later calls are counted but change nothing: the first game id, test mode and listener stand,
    // even if the start fails.
    if (initializeRequested_) return;
    initializeRequested_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    bool fails = settings_.secondary.startFails;
    queue_.after(settings_.secondary.startSeconds, [this, listener, fails] {
        initialized_ = !fails;
        if (auto l = listener.lock()) {
            if (fails) l->OnInitializationFailed("start refused");
            else l->OnInitializationComplete();
        }
    });
}

void SimulatedSecondaryNetwork::load(const std::string& placement, std::weak_ptr<SecondaryAdListener> listener) {
    loads_.push_back(placement);
    if (!initializeRequested_) {
        queue_.after(0, [listener, placement] {
            if (auto l = listener.lock()) l->OnSecondaryFailedToLoad(placement, "not initialized");
        });
        return;
    }
    const bool interstitial = placement == settings_.secondaryInterstitialPlacement;
    bool fill = fills() && (!interstitial || cap_->open(queue_.now()));
    // The start time is part of every load, so a load requested while initialization is pending
    // falls due after it. With a start of 1 s and a load of 2 s, initialize at 0 and load at 0.5
    // give answers at 1 and 3.5.
    queue_.after(settings_.secondary.startSeconds + settings_.secondary.loadSeconds, [this, listener, placement, fill] {
        if (!initialized_ || !fill) {
            if (auto l = listener.lock()) l->OnSecondaryFailedToLoad(placement, initialized_ ? "No fill" : "not initialized");
            return;
        }
        // loaded_ is a set, so loading a placement twice still allows just one show.
        loaded_.insert(placement);
        if (auto l = listener.lock()) l->OnSecondaryAdLoaded(placement);
    });
}

void SimulatedSecondaryNetwork::show(const std::string& placement, std::weak_ptr<SecondaryAdListener> listener) {
    shows_.push_back(placement);
    if (!initialized_ || !loaded_.count(placement)) {
        queue_.after(0, [listener, placement, this] {
            if (auto l = listener.lock()) l->OnSecondaryShowFailure(placement, initialized_ ? "not ready" : "not initialized");
        });
        return;
    }
    // Every placement other than the rewarded one is held to the cap here.
    bool rewarded = placement == settings_.secondaryRewardedPlacement;
    if (!rewarded) {
        // Filled before another network's ad was shown: the cap holds it back, still loaded.
        if (!cap_->open(queue_.now())) {
            queue_.after(0, [listener, placement] {
                if (auto l = listener.lock()) l->OnSecondaryShowFailure(placement, "frequency cap");
            });
            return;
        }
        cap_->shown(queue_.now());
    }
    loaded_.erase(placement);
    auto end = [this, listener, placement](AdOutcome o) {
        queue_.after(0, [this, listener, placement, o] {
            // Lifted before the listener is looked up, so the cover goes away even when nobody is
            // left to hear the result.
            cover_.uncover();
            auto l = listener.lock();
            if (!l) return;
            if (o == AdOutcome::Failed) l->OnSecondaryShowFailure(placement, "no presenter");
            else
                l->OnSecondaryShowComplete(placement, o == AdOutcome::Completed ? ShowCompletionState::Completed
                                                                               : ShowCompletionState::Skipped);
        });
    };
    if (settings_.forcedOutcome && *settings_.forcedOutcome != Forced::NoFill) {
        queue_.after(0, [listener, placement] {
            if (auto l = listener.lock()) l->OnSecondaryShowStart(placement);
        });
        end(*settings_.forcedOutcome == Forced::Complete ? AdOutcome::Completed : AdOutcome::Skipped);
        return;
    }
    if (!presenter_) return end(AdOutcome::Failed);
    // Queued before present() is called, because a presenter that answers at once would otherwise
    // queue the end ahead of the start.
    queue_.after(0, [listener, placement] {
        if (auto l = listener.lock()) l->OnSecondaryShowStart(placement);
    });
    if (pauseWhileCovered_) cover_.cover();
    std::weak_ptr<bool> alive = alive_;
    presenter_->present({rewarded ? AdFormat::Rewarded : AdFormat::Interstitial, "secondary", placement, testMode_},
                        [alive, end](AdOutcome o) {
                            // The flag is tested before end touches this object, since the
                            // presenter may answer after the network is gone.
                            if (auto a = alive.lock(); a && *a) end(o);
                        });
}

}  // namespace qf
