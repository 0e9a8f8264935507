#pragma once
#include <memory>
#include <string>

namespace qf {

enum class ShowCompletionState { Skipped, Completed, Unknown };

// Receives the secondary network's callbacks, on the main thread from pump().
class SecondaryAdListener {
public:
    virtual ~SecondaryAdListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(const std::string& error) = 0;
    virtual void OnSecondaryAdLoaded(const std::string& placement) = 0;
    virtual void OnSecondaryFailedToLoad(const std::string& placement, const std::string& error) = 0;
    virtual void OnSecondaryShowFailure(const std::string& placement, const std::string& error) = 0;
    virtual void OnSecondaryShowStart(const std::string& placement) = 0;
    virtual void OnSecondaryShowClick(const std::string& placement) = 0;
    virtual void OnSecondaryShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

// The secondary network: a game id and named placements. Listeners are held
// weakly, so one that is gone simply hears nothing.
class SecondaryAdNetwork {
public:
    virtual ~SecondaryAdNetwork() = default;
    virtual void initialize(const std::string& gameId, bool testMode, std::weak_ptr<SecondaryAdListener> listener) = 0;
    virtual bool initialized() const = 0;
    virtual void load(const std::string& placement, std::weak_ptr<SecondaryAdListener> listener) = 0;
    virtual void show(const std::string& placement, std::weak_ptr<SecondaryAdListener> listener) = 0;
    virtual void pump(double realSeconds) = 0;
};

}  // namespace qf
