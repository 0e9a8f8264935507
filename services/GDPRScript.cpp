/*
 * Runs the consent flow as a chain of callbacks: the first frame asks for an update, its answer
 * may load a form, and closing a shown form loads the next. onFrame() pumps the SDK. An error is
 * logged and ends the chain at that step.
 */
#include "services/GDPRScript.h"

#include <cstdio>

#include "engine/core/Engine.h"

qf::ConsentRequestParameters GDPRScript::requestFor(const qf::ConsentSdkSettings& settings) {
    qf::ConsentRequestParameters p;
    p.tagForUnderAgeOfConsent = false;
    p.debug.geography = qf::DebugGeography::Eea;
    if (!settings.testDeviceHashedId.empty()) p.debug.testDeviceHashedIds.push_back(settings.testDeviceHashedId);
    return p;
}

void GDPRScript::onWake() {
    // The flow answers after the menu has loaded; it must outlive the first scene.
    qf::Engine::current().keepAcrossLoads(object());
}

void GDPRScript::onFirstFrame() {
    if (!sdk) return;
    qf::Ref<GDPRScript> self(this);
    // The callback holds a Ref instead of this, so an answer that comes after the component has
    // gone finds null and does nothing. The form callbacks follow the same rule.
    sdk->requestConsentInfoUpdate(request, [self](std::optional<qf::ConsentError> error) {
        GDPRScript* s = self.get();
        if (!s) return;
        if (error) return s->logError("update", *error);
        if (s->sdk->isConsentFormAvailable()) s->loadForm();
    });
}

void GDPRScript::onFrame() {
    // Driven by real time, because PolicyGDRP sets the time scale to 0 behind its own dialog.
    if (sdk) sdk->pump(qf::Engine::current().time().realtimeSinceStartup);
}

void GDPRScript::loadForm() {
    qf::Ref<GDPRScript> self(this);
    sdk->loadConsentForm([self](std::shared_ptr<qf::ConsentForm> form, std::optional<qf::ConsentError> error) {
        GDPRScript* s = self.get();
        if (!s) return;
        if (error) return s->logError("form load", *error);
        s->consentForm = form;
        // This check ends the cycle of show, close and load: once consent is no longer required,
        // the fresh form stays in consentForm unshown. While it is still required, the form is
        // shown again.
        if (s->sdk->consentStatus() != qf::ConsentStatus::Required) return;
        form->show([self](std::optional<qf::ConsentError> closeError) {
            GDPRScript* s2 = self.get();
            if (!s2) return;
            if (closeError) return s2->logError("form", *closeError);
            s2->loadForm();
        });
    });
}

void GDPRScript::logError(const std::string& step, const qf::ConsentError& e) {
    std::string line = "consent " + step + " failed (" + std::to_string(e.code) + "): " + e.message;
    std::fprintf(stderr, "%s\n", line.c_str());
    errors.push_back(std::move(line));
}
