#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// The settings' Keys page: each action with its key; choosing an action waits for
// the next key pressed and binds it (Escape leaves the page instead).
class KeysPage : public qf::Component {
public:
    std::map<std::string, qf::Ref<qf::Text>> keyTexts;  // by action id

    void Choose(const std::string& id);
    void ResetKeys();
    const std::string& waiting() const { return waiting_; }
    void refresh();

    void onEnable() override;
    void onDisable() override { waiting_.clear(); }
    void onFrame() override;

private:
    std::string waiting_;
};
