#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace qf {
class UiImage;
}

// The first scene's controller: counts the launch, asks once whether ads may be
// personalised (accept or decline, stored under "npa" and flushed at once), then
// loads the menu behind a progress bar. It survives scene loads.
class PolicyGDRP : public qf::Component {
public:
    static inline qf::Ref<PolicyGDRP> Instance;
    static constexpr const char* kMenuScene = "Garage 1";

    // Scene data.
    qf::Ref<qf::SceneObject> GDPR_Popup;
    qf::Ref<qf::SceneObject> loadingPanel;
    qf::Ref<qf::UiImage> loadingIcon;

    // Copy of "npa".
    int NpaValue = 0;
    std::shared_ptr<qf::AsyncOperation> async;

    void onWake() override;
    void onFirstFrame() override;

    void OnUserClickAccept();
    void OnUserClickCancel();
    void CheckForGDPR();

private:
    void answer(int npa);
    void loadMenu();
    qf::Routine LoadMenuScene();
};
