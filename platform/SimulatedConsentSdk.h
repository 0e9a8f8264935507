#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/AdCallbackQueue.h"
#include "platform/ConsentSdk.h"

namespace qf {

// How the simulated consent SDK behaves (assets/consent.json).
struct ConsentSdkSettings {
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // The hashed id the game lists as its test device in the request's debug settings.
    std::string testDeviceHashedId;
    // This machine's hashed id as the SDK reports it; debug settings apply only when listed.
    std::string deviceHashedId = "desktop";
    // Where the SDK believes the player is when no debug geography applies.
    bool inEea = false;
    bool formAvailable = true;
    double updateSeconds = 0.3;
    double loadSeconds = 0.3;
    bool updateFails = false;
    bool loadFails = false;

    // Throws Error naming the first bad value.
    static ConsentSdkSettings parse(const std::string& jsonText);
    static ConsentSdkSettings load(const std::string& path);
};

// Shows the SDK's own form and reports whether the player closed it normally.
class ConsentFormPresenter {
public:
    virtual ~ConsentFormPresenter() = default;
    // done(true) when the player answered, done(false) when the form could not be shown.
    virtual void present(std::function<void(bool answered)> done) = 0;
};

// The consent SDK as a simulation: answers after the settings' delays, decides
// whether consent is required from the (debug) geography, and keeps an obtained
// consent in its own small file so it is asked once. It reaches no network.
class SimulatedConsentSdk : public ConsentSdk {
public:
    // statusFile: where an obtained consent is kept (empty: kept for this run only).
    // The presenter is not owned and must outlive the SDK (null: forms fail to show).
    SimulatedConsentSdk(ConsentSdkSettings settings, std::filesystem::path statusFile, ConsentFormPresenter* presenter);
    ~SimulatedConsentSdk() override;

    void requestConsentInfoUpdate(const ConsentRequestParameters& params, ConsentDone done) override;
    bool isConsentFormAvailable() const override;
    void loadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> done) override;
    ConsentStatus consentStatus() const override { return core_->status; }
    void pump(double realSeconds) override { core_->queue.pump(realSeconds); }

    // What the game asked for, for tests.
    const std::vector<ConsentRequestParameters>& requests() const { return core_->requests; }
    int formsLoaded() const { return core_->formsLoaded; }

    struct Core {
        ConsentSdkSettings settings;
        std::filesystem::path statusFile;
        ConsentFormPresenter* presenter = nullptr;
        AdCallbackQueue queue;
        ConsentStatus status = ConsentStatus::Undetermined;
        bool updated = false;
        bool showing = false;
        int formsLoaded = 0;
        std::vector<ConsentRequestParameters> requests;
        bool storedObtained() const;
        void storeObtained() const;
    };

private:
    std::shared_ptr<Core> core_;
};

}  // namespace qf
