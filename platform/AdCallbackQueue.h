#pragma once
#include <algorithm>
#include <functional>
#include <vector>

namespace qf {

// Callbacks a simulated network owes, each due at a real time; pump() runs the due
// ones in the order they were queued, on the calling (main) thread.
class AdCallbackQueue {
public:
    void after(double seconds, std::function<void()> fn) { items_.push_back({now_ + seconds, seq_++, std::move(fn)}); }
    void pump(double realSeconds) {
        now_ = std::max(now_, realSeconds);
        // Callbacks may queue more; those wait for the next pump.
        std::vector<Item> due;
        auto it = std::stable_partition(items_.begin(), items_.end(), [&](const Item& i) { return i.due > now_; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(items_.end()));
        items_.erase(it, items_.end());
        std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
        for (Item& i : due) i.fn();
    }
    // Drops what is still owed (the network is going away).
    void clear() { items_.clear(); }
    double now() const { return now_; }
    size_t pending() const { return items_.size(); }

private:
    struct Item {
        double due;
        unsigned long seq;
        std::function<void()> fn;
    };
    std::vector<Item> items_;
    double now_ = 0;
    unsigned long seq_ = 0;
};

}  // namespace qf
