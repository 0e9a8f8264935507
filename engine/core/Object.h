#pragma once
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace qf {

// Base of everything a weak handle can point at (scene objects and components).
// Each live Object owns one slot of a process-wide table; the slot's generation
// moves on when the object dies, so old handles read empty.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    static Object* lookup(uint32_t slot, uint32_t generation);
    static size_t liveCount();

private:
    uint32_t slot_;
    uint32_t generation_;
};

// Weak handle: a slot index plus a generation. Reads empty once its object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            slot_ = p->slot();
            gen_ = p->generation();
        }
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (gen_ == 0) return nullptr;
        return static_cast<T*>(Object::lookup(slot_, gen_));
    }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { slot_ = 0, gen_ = 0; }

    // A handle of a derived type, empty when the object is not one.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;  // 0 never names a live object
};

}  // namespace qf
