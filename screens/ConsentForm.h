#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "platform/SimulatedConsentSdk.h"

namespace qf::content {

// The consent SDK's own form as an in-game panel over every scene (it survives
// scene loads while it is open). Either answer closes it as answered.
class ConsentFormPanel : public ConsentFormPresenter {
public:
    ~ConsentFormPanel() override;
    void present(std::function<void(bool answered)> done) override;
    bool open() const { return static_cast<bool>(root_); }

private:
    void close(bool answered);
    Ref<SceneObject> root_;
    std::function<void(bool)> done_;
};

// The persistent object running the consent SDK's flow with assets/consent.json;
// none when the settings cannot be read (the flow is optional; the reason is printed).
SceneObject* buildConsentSdk();

}  // namespace qf::content
