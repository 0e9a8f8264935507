#pragma once
#include <cstddef>
#include <vector>

namespace qf {

// Every live instance of a kind of component (or of a part of one), so a frame does
// not walk the whole scene looking for them. Members join when constructed and leave
// when destroyed, in no kept order; whether one counts is asked each time
// (isActiveAndEnabled).
template <class T>
class ComponentRegistry {
public:
    static const std::vector<T*>& all() { return list(); }

    explicit ComponentRegistry(T* self) {
        index_ = list().size();
        list().push_back(self);
        indices().push_back(this);
    }
    ~ComponentRegistry() {
        auto& l = list();
        auto& ix = indices();
        size_t last = l.size() - 1;
        l[index_] = l[last];
        ix[index_] = ix[last];
        ix[index_]->index_ = index_;
        l.pop_back();
        ix.pop_back();
    }
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

private:
    static std::vector<T*>& list() {
        static std::vector<T*> l;
        return l;
    }
    static std::vector<ComponentRegistry*>& indices() {
        static std::vector<ComponentRegistry*> ix;
        return ix;
    }
    size_t index_;
};

}  // namespace qf
