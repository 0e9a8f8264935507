// Any bytes found as the profile open without a hang or a crash; the store then
// takes a write and saves it, or says why it cannot.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("qf-fuzz-store-" + std::to_string(getpid()));
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "profile.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        qf::KeyValueStore::OpenOptions options;
        options.lockWaitMs = 0;
        options.statementBudgetMs = 500;
        qf::KeyValueStore store(file, options);
        store.getInt("TotalScore");
        store.getString("LastChestOpen");
        store.setInt("TotalScore", store.getInt("TotalScore") + 1);
        if (!store.save() && store.saveProblem().empty()) std::abort();
        if (!store.movedAsidePath().empty() && !fs::exists(store.movedAsidePath())) std::abort();
    }
    fs::remove_all(dir);
    return 0;
}
