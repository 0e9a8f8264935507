/*
 * Captures the next key pressed for an action the player has chosen; waiting_ holds that action's
 * id, and empty means no capture is running.
 */
#include "ui/KeysPage.h"

#include "engine/core/Engine.h"
#include "ui/KeyBindings.h"

void KeysPage::Choose(const std::string& id) {
    waiting_ = id;
    refresh();
}

void KeysPage::ResetKeys() {
    waiting_.clear();
    KeyBindings::reset();
    refresh();
}

void KeysPage::refresh() {
    for (auto& [id, text] : keyTexts)
        if (qf::Text* t = text.get()) t->text = id == waiting_ ? "press a key" : KeyBindings::keyName(KeyBindings::key(id));
}

void KeysPage::onEnable() {
    waiting_.clear();
    refresh();
}

void KeysPage::onFrame() {
    if (waiting_.empty()) return;
    const qf::Input& in = qf::Engine::current().input();
    for (int i = int(qf::Key::None) + 1; i < int(qf::Key::Count); ++i) {
        const qf::Key k = qf::Key(i);
        // Escape and F11 leave the capture waiting; of several keys pressed together, the
        // lowest-numbered wins.
        if (k == qf::Key::Escape || k == qf::Key::F11 || !in.keyDown(k)) continue;
        const std::string id = waiting_;
        // Cleared before refresh(), which would otherwise still show the prompt.
        waiting_.clear();
        KeyBindings::bind(id, k);
        refresh();
        return;
    }
}
