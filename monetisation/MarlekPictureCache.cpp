/*
 * Turns a picture URL into a file name and keeps that picture on disk under it. A caller takes the
 * name from fileName and tries read; on nullptr it downloads the bytes and hands them to store.
 * Both paths check the picture header before they decode, and filesystem calls take an error_code,
 * so a disk failure ends in nullptr, false or a skipped file. An object holds only its folder
 * path, so separate objects made for the same data directory share the same files.
 */
#include "monetisation/MarlekPictureCache.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/render/ImageFile.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

// Drops characters instead of replacing them, and the limit counts only those kept. A slash is not
// in the set, so the result cannot lead into another directory.
std::string keepSafe(std::string_view s, size_t limit) {
    std::string out;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (ok && out.size() < limit) out += c;
    }
    return out;
}

}  // namespace

MarlekPictureCache::MarlekPictureCache(const fs::path& dataDirectory) : folder_(dataDirectory / kFolder) {}

std::string MarlekPictureCache::baseOf(std::string_view imgurl) {
    return std::string(imgurl.substr(0, imgurl.find('?')));
}

int64_t MarlekPictureCache::versionOf(std::string_view imgurl) {
    size_t q = imgurl.find('?');
    if (q == std::string_view::npos) return 0;
    std::string_view v = imgurl.substr(q + 1);
    int64_t out = 0;
    // Parsing stops at the first non-digit, so the end check demands that the whole text is a
    // number: "7" gives 7, "7&x=1" gives 0, and so does a value too big for int64_t.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return (ec == std::errc() && end == v.data() + v.size()) ? out : 0;
}

std::optional<std::string> MarlekPictureCache::fileName(std::string_view imgurl) {
    std::string base = baseOf(imgurl);
    std::string_view segment = base;
    if (size_t slash = segment.find_last_of('/'); slash != std::string_view::npos) segment.remove_prefix(slash + 1);
    // For ".../v1.2.png?7" the segment is "v1.2.png", the stem "v1.2", the extension ".png" and
    // the result "v1.2_7.png". A segment like ".png" has an empty stem and yields no name.
    size_t dot = segment.find_last_of('.');
    std::string_view stem = segment.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : segment.substr(dot);
    std::string name = keepSafe(stem, 100);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name + "_" + std::to_string(versionOf(imgurl)) + keepSafe(ext, 10);
}

bool MarlekPictureCache::acceptable(std::string_view bytes) {
    const std::optional<PictureSize> size = pictureSize(bytes);
    return size && size->width <= kMaxSide && size->height <= kMaxSide;
}

bool MarlekPictureCache::exists(const std::string& name) const {
    std::error_code ec;
    return fs::is_regular_file(folder_ / name, ec);
}

ImagePtr MarlekPictureCache::read(const std::string& name) {
    fs::path file = folder_ / name;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::optional<Image> image;
    if (acceptable(bytes)) {
        if (beforeDecode) beforeDecode();
        image = loadImage(file.string());
    }
    if (!image) {
        fs::remove(file, ec);
        return nullptr;
    }
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);  // a failure only shortens its life
    return std::make_shared<const Image>(std::move(*image));
}

ImagePtr MarlekPictureCache::store(const std::string& name, const std::string& bytes) {
    // Checked before anything touches the disk, so refused bytes leave no file behind.
    if (!acceptable(bytes)) return nullptr;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The temporary file sits in the same folder so that the rename stays on one filesystem, and
    // the process id keeps two running copies of the game apart.
    fs::path temp = folder_ / ("." + name + "." + std::to_string(::getpid()) + ".part");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushing here brings out a write error, such as a full disk, before the file is decoded
        // or renamed.
        if (!out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return nullptr;
        }
    }
    if (beforeDecode) beforeDecode();
    auto image = loadImage(temp.string());
    if (!image || image->width <= 0 || image->height <= 0) {
        fs::remove(temp, ec);
        return nullptr;
    }
    if (name.empty()) {
        fs::remove(temp, ec);
    } else {
        // A failed rename costs only the cached copy; the decoded picture is still returned.
        fs::rename(temp, folder_ / name, ec);
        if (ec) fs::remove(temp, ec);
    }
    return std::make_shared<const Image>(std::move(*image));
}

int MarlekPictureCache::cleanUp(fs::file_time_type now) {
    using namespace std::chrono_literals;
    const auto limit = now - std::chrono::duration_cast<fs::file_time_type::duration>(24h * 30);
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        // symlink_status does not follow links, so a link is left alone even when it points to a
        // regular file.
        if (!fs::is_regular_file(it->symlink_status(fe))) continue;
        auto written = fs::last_write_time(it->path(), fe);
        if (fe || written > limit) continue;
        if (fs::remove(it->path(), fe)) ++removed;
    }
    return removed;
}

}  // namespace qf
