#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qf {

// The call and callback surface of the ad network's consent SDK. Every
// completion arrives from pump(), on the main thread.
enum class ConsentStatus { Undetermined, NotRequired, Required, Obtained };
enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;  // debug settings apply only on these devices
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debug;
};

struct ConsentError {
    int code = 0;
    std::string message;
};

using ConsentDone = std::function<void(std::optional<ConsentError>)>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; done once the player closed it.
    virtual void show(ConsentDone done) = 0;
};

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;
    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& params, ConsentDone done) = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual void loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> done) = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual void pump(double realSeconds) = 0;
};

const char* consentStatusName(ConsentStatus s);

}  // namespace qf
