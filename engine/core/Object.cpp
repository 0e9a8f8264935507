/*
 * Backs weak handles with one process-wide table of slots, reused last freed first. Construction
 * claims a slot and copies its generation, destruction advances that generation, and a lookup
 * yields the object only while the two still match.
 */
#include "engine/core/Object.h"

namespace qf {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Only the main thread creates and destroys objects.
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
    size_t live = 0;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

Object::Object() {
    SlotTable& t = table();
    if (t.freeList.empty()) {
        slot_ = uint32_t(t.slots.size());
        t.slots.push_back({});
    } else {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    }
    Slot& s = t.slots[slot_];
    s.object = this;
    generation_ = s.generation;
    ++t.live;
}

Object::~Object() {
    SlotTable& t = table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    // Wrapping past the largest uint32_t skips 0, which Ref keeps for empty. A handle taken at
    // generation 1 stops matching once this makes it 2.
    if (++s.generation == 0) s.generation = 1;
    t.freeList.push_back(slot_);
    --t.live;
}

Object* Object::lookup(uint32_t slot, uint32_t generation) {
    SlotTable& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

size_t Object::liveCount() { return table().live; }

}  // namespace qf
