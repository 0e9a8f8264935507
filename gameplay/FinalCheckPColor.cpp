/*
 * Offers two separate ways to paint the object's glow red; where the component is absent, nothing
 * changes.
 */
#include "gameplay/FinalCheckPColor.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using namespace qf;

namespace {
const Color kRed{1, 0, 0, 1};
}

// Sets the colour that new particles start with.
void FinalCheckPColor::ChangeColor() {
    if (auto* p = object().component<ParticleSystem>()) p->startColor = kRed;
}

void FinalCheckPColor::ChangeSpriteColor() {
    for (MeshRenderer* r : object().components<MeshRenderer>()) r->setColor(kRed);
}
