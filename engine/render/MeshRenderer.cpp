/*
 * Fades the material colour through the engine's tweens; the callback holds a Ref and skips the
 * write once the renderer is gone.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"

namespace qf {

Tween& MeshRenderer::fadeColor(Color to, float duration) {
    Ref<MeshRenderer> self(this);
    return Engine::current().tweens().color(this, material.color, to, duration).onUpdateColor([self](Color c) {
        if (MeshRenderer* r = self.get()) r->material.color = c;
    });
}

}  // namespace qf
