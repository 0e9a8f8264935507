/*
 * Hands each label to the running engine's UiSystem, and drops it when no engine exists.
 */
#include "engine/ui/Gui.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace qf {

void Gui::label(const Rectangle& rect, const std::string& text, const GuiStyle& style) {
    if (!Engine::exists()) return;
    if (UiSystem* ui = Engine::current().module<UiSystem>()) ui->addLabel(rect, text, style);
}

}  // namespace qf
