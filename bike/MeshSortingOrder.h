#pragma once
#include "engine/core/Component.h"

namespace qf {

// A marking the bike rides over draws on top of the road while the bike is on it.
class MeshSortingOrder : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void setOrder(Collider& other, int order);
};

}  // namespace qf
