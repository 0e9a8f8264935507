#pragma once
#include <string>
#include <vector>

#include "engine/core/Input.h"

// The riding keys the player can move: each action's key lives in the profile
// under "Key" + its id as the key's SDL name; a profile without one uses the
// default. The arrows, the right Shift, Escape and F11 stay where they are.
class KeyBindings {
public:
    struct Action {
        std::string id;     // "Throttle"
        std::string label;  // "Throttle", as the Keys page shows it
        qf::Key fallback;
    };
    static const std::vector<Action>& actions();
    // The action of that id, or null.
    static const Action* action(const std::string& id);
    static qf::Key key(const std::string& id);
    // Binds a key to an action; an action that had the key takes this one's old key.
    static void bind(const std::string& id, qf::Key k);
    // Back to the defaults (the profile's keys are removed).
    static void reset();
    // Puts the profile's keys into the engine's named axes and buttons.
    static void apply();
    static std::string keyName(qf::Key k);
};
