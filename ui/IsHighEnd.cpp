/*
 * Finds the renderer and colliders on the object and switches them together, but only while the
 * active scene has the gameplay build index. Elsewhere the call leaves them as they are.
 */
#include "ui/IsHighEnd.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"

using namespace qf;

namespace {
constexpr int kGameplaySceneIndex = 2;
}

void IsHighEnd::wireOwnParts() {
    meshRenderer = object().component<MeshRenderer>();
    meshCollider = object().component<MeshCollider>();
    boxCollider = object().component<BoxCollider>();
}

void IsHighEnd::SetQuality(bool on) {
    Scene* scene = Engine::current().activeScene();
    if (!scene || scene->buildIndex() != kGameplaySceneIndex) return;
    // Each part is optional; scenery with one collider kind just skips the other.
    if (MeshRenderer* r = meshRenderer.get()) r->setEnabled(on);
    if (MeshCollider* c = meshCollider.get()) c->setEnabled(on);
    if (BoxCollider* c = boxCollider.get()) c->setEnabled(on);
}
