/*
 * Plays the part of a consent SDK in three steps: an update decides whether consent is needed, a
 * load hands out a form, and showing that form records the player's answer. The steps share one
 * Core and report through its queue, so completions run from pump() and not inside the call that
 * asked. An update has to succeed before a form can load. Forms and queued callbacks hold the Core
 * weakly and fall silent once it is gone. Settings come from JSON, where a missing key keeps its
 * default and a bad value throws.
 */
#include "platform/SimulatedConsentSdk.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/SafeFile.h"

namespace qf {
namespace {

using nlohmann::json;

const char* kObtained = "obtained";

bool flag(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_boolean()) throw ConsentSdkSettings::Error(std::string(key) + ": expected true or false");
    return j.at(key).get<bool>();
}

double seconds(const json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number()) throw ConsentSdkSettings::Error(std::string(key) + ": expected a number");
    double d = v.get<double>();
    // Written as a negated range so that a NaN would be refused as well; 0 and 60 pass, 60.5
    // throws.
    if (!(d >= 0 && d <= 60)) throw ConsentSdkSettings::Error(std::string(key) + ": out of range 0 to 60");
    return d;
}

std::string text(const json& j, const char* key, std::string fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_string()) throw ConsentSdkSettings::Error(std::string(key) + ": expected a text");
    return j.at(key).get<std::string>();
}

// One form of the simulated SDK; shown through the presenter, at most once.
class SimulatedForm : public ConsentForm {
public:
    explicit SimulatedForm(std::weak_ptr<SimulatedConsentSdk::Core> core) : core_(std::move(core)) {}
    void show(ConsentDone done) override {
        auto core = core_.lock();
        if (!core) return;
        auto fail = [&](int code, const char* why) {
            core->queue.after(0, [done, code, why] { done(ConsentError{code, why}); });
        };
        if (used_) return fail(3, "this form was already shown; load a new one");
        if (core->showing) return fail(4, "a consent form is already on screen");
        if (!core->presenter) return fail(5, "no way to show the form");
        // Set only after every check has passed, so a form refused because another was on screen
        // can still be shown later.
        used_ = true;
        core->showing = true;
        std::weak_ptr<SimulatedConsentSdk::Core> weak = core;
        core->presenter->present([weak, done](bool answered) {
            // The presenter may answer after the SDK is gone; the answer is then dropped and done
            // never runs.
            auto c = weak.lock();
            if (!c) return;
            c->showing = false;
            if (!answered) {
                c->queue.after(0, [done] { done(ConsentError{6, "the form was closed before an answer"}); });
                return;
            }
            // Status and record are updated before done is queued, so the game already sees
            // Obtained when it is told.
            c->status = ConsentStatus::Obtained;
            c->storeObtained();
            c->queue.after(0, [done] { done(std::nullopt); });
        });
    }

private:
    std::weak_ptr<SimulatedConsentSdk::Core> core_;
    bool used_ = false;
};

}  // namespace

const char* consentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Undetermined: return "undetermined";
        case ConsentStatus::NotRequired: return "not required";
        case ConsentStatus::Required: return "required";
        case ConsentStatus::Obtained: return "obtained";
    }
    return "?";
}

// Values are read in a fixed order and the first bad one throws, so no half-filled settings are
// returned. A text with region "eea" and loadSeconds 1 gives inEea true and a load delay of 1,
// with the update delay left at 0.3.
ConsentSdkSettings ConsentSdkSettings::parse(const std::string& jsonText) {
    json j;
    try {
        j = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw Error(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) throw Error("expected an object");
    ConsentSdkSettings s;
    s.testDeviceHashedId = text(j, "testDeviceHashedId", s.testDeviceHashedId);
    s.deviceHashedId = text(j, "deviceHashedId", s.deviceHashedId);
    std::string region = text(j, "region", "outsideEea");
    if (region == "eea") s.inEea = true;
    else if (region == "outsideEea") s.inEea = false;
    else throw Error("region: expected \"eea\" or \"outsideEea\"");
    s.formAvailable = flag(j, "formAvailable", s.formAvailable);
    s.updateFails = flag(j, "updateFails", s.updateFails);
    s.loadFails = flag(j, "loadFails", s.loadFails);
    s.updateSeconds = seconds(j, "updateSeconds", s.updateSeconds);
    s.loadSeconds = seconds(j, "loadSeconds", s.loadSeconds);
    return s;
}

ConsentSdkSettings ConsentSdkSettings::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    // Adds the path to the message, as in "assets/consent.json: loadFails: expected true or
    // false".
    try {
        return parse(s.str());
    } catch (const Error& e) {
        throw Error(path + ": " + e.what());
    }
}

// Parsing with exceptions off turns broken text into a value that is not an object, so a damaged
// file yields false instead of throwing.
bool SimulatedConsentSdk::Core::storedObtained() const {
    if (statusFile.empty()) return false;
    std::ifstream in(statusFile, std::ios::binary);
    if (!in) return false;
    // Anything but the SDK's own record counts as no consent: it asks again.
    json j = json::parse(in, nullptr, false);
    return j.is_object() && j.contains("status") && j.at("status") == kObtained;
}

void SimulatedConsentSdk::Core::storeObtained() const {
    if (statusFile.empty()) return;
    // A failure is left in ec instead of thrown; the write below then fails too, and the consent
    // still holds for this run.
    std::error_code ec;
    std::filesystem::create_directories(statusFile.parent_path(), ec);
    // A failed write only means the player is asked again next time.
    (void)writeFileSafely(statusFile, json{{"status", kObtained}}.dump() + "\n");
}

SimulatedConsentSdk::SimulatedConsentSdk(ConsentSdkSettings settings, std::filesystem::path statusFile,
                                         ConsentFormPresenter* presenter)
    : core_(std::make_shared<Core>()) {
    core_->settings = std::move(settings);
    core_->statusFile = std::move(statusFile);
    core_->presenter = presenter;
}

SimulatedConsentSdk::~SimulatedConsentSdk() { core_->queue.clear(); }

void SimulatedConsentSdk::requestConsentInfoUpdate(const ConsentRequestParameters& params, ConsentDone done) {
    core_->requests.push_back(params);
    // The Core owns the queue, so a strong pointer in the lambda would make the Core keep itself
    // alive while the callback waits.
    std::weak_ptr<Core> weak = core_;
    core_->queue.after(core_->settings.updateSeconds, [weak, params, done] {
        auto c = weak.lock();
        if (!c) return;
        if (c->settings.updateFails) {
            done(ConsentError{1, "the consent information could not be updated"});
            return;
        }
        const auto& ids = params.debug.testDeviceHashedIds;
        bool testDevice = std::find(ids.begin(), ids.end(), c->settings.deviceHashedId) != ids.end();
        bool eea = c->settings.inEea;
        // Debug geography counts only when this machine's id is on the request's list. With inEea
        // false, no stored consent and geography Eea, a list holding "desktop" gives Required for
        // the default id, while an empty list gives NotRequired.
        if (testDevice && params.debug.geography != DebugGeography::Disabled)
            eea = params.debug.geography == DebugGeography::Eea;
        // A stored consent wins over the region, even a debug one.
        if (c->storedObtained()) c->status = ConsentStatus::Obtained;
        else c->status = eea ? ConsentStatus::Required : ConsentStatus::NotRequired;
        // Set only on success and not cleared by a later failed update, which therefore leaves the
        // form available.
        c->updated = true;
        done(std::nullopt);
    });
}

bool SimulatedConsentSdk::isConsentFormAvailable() const { return core_->updated && core_->settings.formAvailable; }

void SimulatedConsentSdk::loadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> done) {
    std::weak_ptr<Core> weak = core_;
    core_->queue.after(core_->settings.loadSeconds, [weak, done] {
        auto c = weak.lock();
        if (!c) return;
        // Checked when the delay ends, not at the call, so a load requested while an update is
        // pending can still succeed if that update finishes first.
        if (!c->updated || !c->settings.formAvailable) {
            done(nullptr, ConsentError{2, "no consent form is available"});
            return;
        }
        if (c->settings.loadFails) {
            done(nullptr, ConsentError{2, "the consent form could not be loaded"});
            return;
        }
        ++c->formsLoaded;
        done(std::make_shared<SimulatedForm>(weak), std::nullopt);
    });
}

}  // namespace qf
