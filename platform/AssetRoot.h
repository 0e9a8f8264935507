#pragma once
#include <filesystem>
#include <string>

namespace qf {

// The one folder every asset comes from, so no file is ever taken from a stray
// or foreign tree: QF_ASSETS_DIR when set, else the assets installed beside the
// executable (<bin>/assets or <bin>/../share/quillfarrow/assets), else the
// assets of the source tree the build was configured from. Never the current
// directory.
class AssetRoot {
public:
    // Chosen once per run.
    static const std::filesystem::path& get();
    static std::filesystem::path file(const std::string& relative) { return get() / relative; }

    // The rule itself: env is QF_ASSETS_DIR (null or empty when unset).
    static std::filesystem::path choose(const char* env, const std::filesystem::path& executableDir,
                                        const std::filesystem::path& sourceAssets);
};

}  // namespace qf
