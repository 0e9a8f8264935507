#pragma once
#include <limits>

namespace qf {

// A publisher's frequency cap on interstitials, as the networks apply it: none in
// the first seconds after launch, and none for a while after one was shown; a
// request in that time gets no fill, and an ad filled earlier does not show. Both
// simulated networks share one, so a player sees at most one full-screen ad per
// interval whichever network has it. Times are the networks' clock (real seconds
// since launch).
class InterstitialCap {
public:
    InterstitialCap(double firstAfterSeconds, double everySeconds)
        : firstAfter_(firstAfterSeconds), every_(everySeconds) {}

    bool open(double now) const { return now >= firstAfter_ && now - lastShown_ >= every_; }
    void shown(double now) { lastShown_ = now; }

private:
    double firstAfter_, every_;
    double lastShown_ = -std::numeric_limits<double>::infinity();
};

}  // namespace qf
