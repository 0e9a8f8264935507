#pragma once
#include "engine/core/Component.h"

namespace qf {

// Fades and shields a whole subtree: alpha multiplies everything drawn below it,
// and with blocksRaycasts off its graphics let pointers through.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool blocksRaycasts = true;
};

}  // namespace qf
