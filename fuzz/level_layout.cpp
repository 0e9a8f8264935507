// Any text given as a level file is either a level or a LevelLayout::Error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/LevelLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        qf::content::LevelLayout::parse(std::string(reinterpret_cast<const char*>(data), size), 1 + int(size % 2));
    } catch (const qf::content::LevelLayout::Error&) {
    }
    return 0;
}
