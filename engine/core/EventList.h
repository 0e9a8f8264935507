#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qf {

// An ordered list of callbacks, invoked in the order they were added.
template <class... Args>
class EventList {
public:
    using Fn = std::function<void(Args...)>;

    uint64_t add(Fn fn) {
        entries_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void remove(uint64_t id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return;
            }
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Callbacks added or removed while invoking take effect on the next invoke.
    void invoke(Args... args) const {
        auto copy = entries_;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        uint64_t id;
        Fn fn;
    };
    std::vector<Entry> entries_;
    uint64_t nextId_ = 0;
};

}  // namespace qf
