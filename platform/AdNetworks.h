#pragma once
#include "platform/AdNetworkSettings.h"
#include "platform/PrimaryAdNetwork.h"
#include "platform/SecondaryAdNetwork.h"

namespace qf {

// The ad networks of this run, installed by the program (or a test) before the
// ad orchestrator starts. None installed: no network exists and no ad ever fills.
class AdNetworks {
public:
    // Not owned; install(nullptr, nullptr, nullptr) removes them.
    static void install(PrimaryAdNetwork* primary, SecondaryAdNetwork* secondary, const AdNetworkSettings* settings);
    static PrimaryAdNetwork* primary() { return primary_; }
    static SecondaryAdNetwork* secondary() { return secondary_; }
    // The installed settings, or defaults with empty ids.
    static const AdNetworkSettings& settings();

private:
    static inline PrimaryAdNetwork* primary_ = nullptr;
    static inline SecondaryAdNetwork* secondary_ = nullptr;
    static inline const AdNetworkSettings* settings_ = nullptr;
};

}  // namespace qf
