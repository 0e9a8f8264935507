#pragma once
#include <functional>
#include <vector>

#include "platform/AdPresenter.h"

namespace qf {

// Records every ad the networks show; a test ends the open one with finish().
class TestAdPresenter : public AdPresenter {
public:
    struct Shown {
        Request request;
        std::function<void(AdOutcome)> done;
    };
    std::vector<Shown> shown;
    std::vector<bool> bannerChanges;
    bool bannerVisible = false;

    void present(const Request& request, std::function<void(AdOutcome)> done) override {
        shown.push_back({request, std::move(done)});
    }
    void setBannerVisible(bool visible, const Request&) override {
        bannerVisible = visible;
        bannerChanges.push_back(visible);
    }
    // Ends the newest ad that is still open; false when none is.
    bool finish(AdOutcome outcome) {
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->done) {
                auto done = std::move(it->done);
                it->done = nullptr;
                done(outcome);
                return true;
            }
        return false;
    }
    bool open() const {
        for (auto& s : shown)
            if (s.done) return true;
        return false;
    }
};

}  // namespace qf
