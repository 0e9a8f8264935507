/*
 * Decides at launch between the consent dialog and the menu. A stored answer leads straight to the
 * menu; otherwise the dialog opens with time stopped, and either button stores the answer, leaves
 * the scene and starts time again. Accepting goes through the loading routine with its progress
 * bar, declining loads scene 1 directly.
 */
#include "services/PolicyGDRP.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiImage.h"
#include "ui/CanvasManager.h"

namespace {

qf::KeyValueStore& store() { return qf::Engine::current().store(); }
using qf::show;

}  // namespace

void PolicyGDRP::onWake() {
    NpaValue = store().getInt("npa", 0);
    // A later copy destroys itself and returns before it can replace Instance or be kept across
    // loads.
    if (Instance && Instance.get() != this) {
        qf::destroy(*this);
        return;
    }
    Instance = this;
    qf::Engine::current().keepAcrossLoads(object());
}

void PolicyGDRP::onFirstFrame() {
    store().setInt("Is2ndTime", store().getInt("Is2ndTime", 0) + 1);
    qf::Engine::current().time().timeScale = 1;
    if (store().getInt("Bool", 0) != 0) loadMenu();
    else CheckForGDPR();
}

void PolicyGDRP::CheckForGDPR() {
    // The default of -1 tells "never answered" from a stored 0, which is a refusal and must not
    // open the dialog again.
    if (store().getInt("npa", -1) != -1 || store().getInt("Bool", 0) != 0) {
        show(GDPR_Popup, false);
        loadMenu();
        return;
    }
    show(loadingPanel, false);
    show(GDPR_Popup, true);
    qf::Engine::current().time().timeScale = 0;  // the game stands still behind the dialog
}

void PolicyGDRP::answer(int npa) {
    store().setInt("Bool", 1);
    store().setInt("npa", npa);
    // Saved before the callers start a scene load, so the answer is already flushed by then.
    store().save();
    NpaValue = store().getInt("npa", 0);
    show(GDPR_Popup, false);
}

void PolicyGDRP::OnUserClickAccept() {
    answer(1);
    loadMenu();
    qf::Engine::current().time().timeScale = 1;
}

void PolicyGDRP::OnUserClickCancel() {
    answer(0);
    qf::Engine::current().loadScene(1);
    qf::Engine::current().time().timeScale = 1;
}

void PolicyGDRP::loadMenu() { startRoutine(LoadMenuScene()); }

qf::Routine PolicyGDRP::LoadMenuScene() {
    // Nobody came back through the garage button: the menu opens on its main page.
    CanvasManager::isGarage = false;
    if (qf::UiImage* bar = loadingIcon.get()) bar->setFillAmount(0);
    async = qf::Engine::current().loadSceneAsync(kMenuScene);
    // Without an operation there is nothing to wait for, and the loop below would dereference
    // null.
    if (!async) co_return;
    while (!async->isDone) {
        if (qf::UiImage* bar = loadingIcon.get()) bar->setFillAmount(std::clamp(async->progress, 0.0f, 1.0f));
        show(loadingPanel, true);
        co_await qf::wait::nextFrame();
    }
}
