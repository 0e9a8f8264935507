#pragma once

namespace qf {

// What this build is: the version set once in the top CMakeLists.
struct BuildInfo {
    static const char* version();
};

}  // namespace qf
