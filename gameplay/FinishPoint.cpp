/*
 * Turns the object about its vertical axis by Speed degrees a second, with L choosing the
 * direction.
 */
#include "gameplay/FinishPoint.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace qf;

void FinishPoint::onFrame() {
    if (!crane) return;
    Transform& t = transform();
    const float step = Speed * Time::deltaTime();
    auto yawBy = [&](float degrees) { t.setLocalRotation(t.localRotation() * math::euler(0, degrees, 0)); };
    if (L) {
        yawBy(step);
        if (t.localEulerAngles().y <= anglevalueMax) return;
        // The step that passes the maximum is undone in the same frame: 89.8 plus 0.5 gives 90.3,
        // then back to 89.8.
        L = false;
    }
    yawBy(-step);
    if (t.localEulerAngles().y < anglevaluemin) L = true;
}
