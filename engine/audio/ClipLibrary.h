#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace qf {

// The game's synthesised clips by name, each made on first use and then shared; a
// clip's samples are made only when it is first played on a sound device.
class ClipLibrary {
public:
    // Empty for an unknown name.
    static AudioClipPtr get(std::string_view name);
    // By surface: "street", "dirt" or "grass"; empty for another surface.
    static AudioClipPtr skid(std::string_view surface);
    static AudioClipPtr rolling(std::string_view surface);
    // The clip's samples made now, not shared (an empty clip for an unknown name).
    static AudioClip make(std::string_view name);
    // Every name get() knows.
    static const std::vector<std::string>& names();
};

}  // namespace qf
