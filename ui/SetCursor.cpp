#include "ui/SetCursor.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

void SetCursor::onFirstFrame() {
    // The renderer picks hardware or software drawing of the cursor by itself.
    if (qf::Renderer* r = qf::Engine::current().module<qf::Renderer>()) r->setCursor(CursorTexture, 0, 0);
}
