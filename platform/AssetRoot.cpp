#include "platform/AssetRoot.h"

#include <cstdlib>
#include <system_error>

namespace qf {

namespace fs = std::filesystem;

fs::path AssetRoot::choose(const char* env, const fs::path& executableDir, const fs::path& sourceAssets) {
    if (env && *env) return fs::path(env);
    // A folder counts as an assets root only when it holds the catalogue, so an
    // unrelated "assets" folder beside a copied program is passed over.
    auto holdsAssets = [](const fs::path& dir) {
        std::error_code ec;
        return fs::is_regular_file(dir / "bikes.json", ec);
    };
    // Relative to the program, so an unpacked or moved install finds its own.
    const fs::path installed = executableDir.empty() ? fs::path("/usr/share/quillfarrow")
                                                     : executableDir / ".." / "share" / "quillfarrow";
    if (!executableDir.empty()) {
        for (const fs::path& candidate : {executableDir / "assets", installed})
            if (holdsAssets(candidate)) return candidate.lexically_normal();
    }
    // A packaged build knows no source tree: its errors then name where the assets belong.
    return sourceAssets.empty() ? installed.lexically_normal() : sourceAssets;
}

const fs::path& AssetRoot::get() {
    static const fs::path root = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return choose(std::getenv("QF_ASSETS_DIR"), ec ? fs::path() : exe.parent_path(), QF_SOURCE_ASSETS);
    }();
    return root;
}

}  // namespace qf
