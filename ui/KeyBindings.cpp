/*
 * Resolves each riding action to a key and hands the result to the engine's input. A lookup reads
 * the profile's store every time and falls back to the action table's default, so nothing is
 * cached here. Rebinding and resetting change the store first and then call apply(), which rereads
 * the bindings into the named axes and buttons.
 */
#include "ui/KeyBindings.h"

#include "engine/core/Engine.h"
#include "engine/render/SdlEventPump.h"
#include "engine/store/KeyValueStore.h"

using qf::Key;

const std::vector<KeyBindings::Action>& KeyBindings::actions() {
    static const std::vector<Action> list{
        {"Throttle", "Throttle", Key::W},         {"Brake", "Brake / back", Key::S},
        {"SteerLeft", "Steer left", Key::A},      {"SteerRight", "Steer right", Key::D},
        {"HandBrake", "Hand brake", Key::Space},  {"Nitro", "Nitro", Key::LeftShift},
        {"Camera", "Camera", Key::C},             {"Reset", "Reset the bike", Key::R},
        {"Defuse", "Defuse a bomb", Key::E},
    };
    return list;
}

std::string KeyBindings::keyName(Key k) { return qf::SdlEventPump::nameOf(k); }

const KeyBindings::Action* KeyBindings::action(const std::string& id) {
    for (const Action& a : actions())
        if (a.id == id) return &a;
    return nullptr;
}

Key KeyBindings::key(const std::string& id) {
    const Action* a = action(id);
    if (!a) return Key::None;
    const std::string stored = qf::Engine::current().store().getString("Key" + id, "");
    const Key k = stored.empty() ? Key::None : qf::SdlEventPump::keyNamed(stored);
    // A missing entry and a stored name that resolves to Key::None both end at the default, so
    // None comes back only for an unknown id.
    return k == Key::None ? a->fallback : k;
}

void KeyBindings::bind(const std::string& id, Key k) {
    if (k == Key::None) return;
    const Key old = key(id);
    if (old == Key::None) return;  // no such action
    qf::KeyValueStore& store = qf::Engine::current().store();
    // With the defaults, binding Brake to W stores S for Throttle here, then W for Brake below.
    // The old key is read before the writes, since afterwards key(id) would return k.
    for (const Action& a : actions())
        if (a.id != id && key(a.id) == k) store.setString("Key" + a.id, keyName(old));
    store.setString("Key" + id, keyName(k));
    apply();
}

void KeyBindings::reset() {
    qf::KeyValueStore& store = qf::Engine::current().store();
    for (const Action& a : actions()) store.deleteKey("Key" + a.id);
    apply();
}

void KeyBindings::apply() {
    qf::Input& in = qf::Engine::current().input();
    in.setAxisKeys("Horizontal", key("SteerLeft"), key("SteerRight"));
    in.setAxisKeys("Vertical", key("Brake"), key("Throttle"));
    in.setButtonKey("Throttle", key("Throttle"));
    in.setButtonKey("Brake", key("Brake"));
    // The hand brake's button is named "Jump", unlike the others, whose names match their ids.
    in.setButtonKey("Jump", key("HandBrake"));
    in.setButtonKey("Nitro", key("Nitro"));
    in.setButtonKey("Camera", key("Camera"));
    in.setButtonKey("Reset", key("Reset"));
    in.setButtonKey("Defuse", key("Defuse"));
}
