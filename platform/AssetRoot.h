#pragma once
#include <filesystem>
#include <string>

namespace qf {

// The one folder every asset comes from, so no file is ever taken from a stray
// or foreign tree: QF_ASSETS_DIR when set, else the assets beside the executable
// (<bin>/assets), else those installed with it (<bin>/../share/quillfarrow), else
// the assets of the source tree the build was configured from (none in a
// packaged build). Never the current directory.
class AssetRoot {
public:
    // Chosen once per run.
    static const std::filesystem::path& get();
    static std::filesystem::path file(const std::string& relative) { return get() / relative; }

    // The rule itself: env is QF_ASSETS_DIR (null or empty when unset);
    // sourceAssets is empty when the build has no source tree to fall back on.
    static std::filesystem::path choose(const char* env, const std::filesystem::path& executableDir,
                                        const std::filesystem::path& sourceAssets);
};

}  // namespace qf
