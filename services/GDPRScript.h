#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "platform/ConsentSdk.h"
#include "platform/SimulatedConsentSdk.h"

// Runs the consent SDK's own flow once per launch: an information update, then,
// where a form is available, loads it and shows it if the SDK says consent is
// required; after each close a fresh form is loaded so one is always ready.
// Nothing else depends on it: every failure is only logged.
class GDPRScript : public qf::Component {
public:
    // The presenter is declared first so that it outlives the SDK using it.
    std::unique_ptr<qf::ConsentFormPresenter> presenter;
    std::unique_ptr<qf::ConsentSdk> sdk;
    qf::ConsentRequestParameters request;

    // The loaded form, ready to show (none until one loaded).
    std::shared_ptr<qf::ConsentForm> consentForm;
    // What was logged, oldest first.
    std::vector<std::string> errors;

    void onWake() override;
    void onFirstFrame() override;
    void onFrame() override;

    // The request the game sends: not under the age of consent; debug geography
    // EEA for the one test device named in the settings.
    static qf::ConsentRequestParameters requestFor(const qf::ConsentSdkSettings& settings);

private:
    void loadForm();
    void logError(const std::string& step, const qf::ConsentError& e);
};
