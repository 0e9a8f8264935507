// Any text given as the ad settings is either settings or an AdNetworkSettings::Error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/AdNetworkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        qf::AdNetworkSettings::parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const qf::AdNetworkSettings::Error&) {
    }
    return 0;
}
