#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace qf {

// Banner pictures kept in <data>/promo-cache, one file per picture version. Names come
// from the feed, so only [A-Za-z0-9._-] of them is kept and nothing is ever read, written
// or deleted outside that folder.
class MarlekPictureCache {
public:
    static constexpr const char* kFolder = "promo-cache";
    // The largest side of a picture it keeps or decodes: a banner needs far less, and
    // a huge one (a few hundred KB can claim 12000 x 12000) would take gigabytes.
    static constexpr int kMaxSide = 4096;
    // Whether bytes are a picture of a format it reads and a size it keeps, judged
    // from the header alone, before any decoding.
    static bool acceptable(std::string_view bytes);

    explicit MarlekPictureCache(const std::filesystem::path& dataDirectory);

    // ".../car.png?7" -> base ".../car.png", version 7 (0 when absent or not a number).
    static std::string baseOf(std::string_view imgurl);
    static int64_t versionOf(std::string_view imgurl);
    // "car_7.png"; nullopt when the URL leaves no usable name.
    static std::optional<std::string> fileName(std::string_view imgurl);

    const std::filesystem::path& folder() const { return folder_; }
    // Called just before a picture is decoded (tests see on which thread).
    static inline std::function<void()> beforeDecode;

    // The cached picture, its file touched so the clean-up keeps it. A file that is
    // there but is refused (see acceptable) or does not decode is deleted (nullptr).
    ImagePtr read(const std::string& name);
    bool exists(const std::string& name) const;
    // Keeps bytes that decode as a picture, through a temporary file and a rename;
    // returns the picture, or nullptr (and writes nothing) when they are refused or
    // do not decode.
    // An empty name only decodes.
    ImagePtr store(const std::string& name, const std::string& bytes);
    // Deletes the files of the folder not written or read for 30 days; returns how many.
    int cleanUp(std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

private:
    std::filesystem::path folder_;
};

}  // namespace qf
