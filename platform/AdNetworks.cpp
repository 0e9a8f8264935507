/*
 * Swaps three shared pointers together; settings() falls back to a function-local default object
 * while no settings are installed.
 */
#include "platform/AdNetworks.h"

namespace qf {

void AdNetworks::install(PrimaryAdNetwork* primary, SecondaryAdNetwork* secondary, const AdNetworkSettings* settings) {
    primary_ = primary;
    secondary_ = secondary;
    settings_ = settings;
}

const AdNetworkSettings& AdNetworks::settings() {
    static const AdNetworkSettings none;
    return settings_ ? *settings_ : none;
}

}  // namespace qf
