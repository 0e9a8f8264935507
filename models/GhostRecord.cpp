#include "models/GhostRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/SafeFile.h"
#include "platform/AppServices.h"

namespace qf::content {
namespace {

constexpr char kMagic[8] = {'Q', 'F', 'G', 'H', 'O', 'S', 'T', '\n'};
constexpr uint32_t kMaxParts = 4096;
constexpr uint32_t kMaxPath = 512;
constexpr uint32_t kMaxSamples = 3600 * 20 + 2;  // an hour of ride
constexpr uint64_t kMaxBytes = 64ull << 20;

// FNV-1a over the bytes before the checksum: a flipped bit anywhere is caught.
uint32_t checksum(std::string_view b) {
    uint32_t h = 2166136261u;
    for (unsigned char c : b) h = (h ^ c) * 16777619u;
    return h;
}

class Writer {
public:
    std::string out;
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    void pose(const GhostRecord::Pose& p) {
        f32(p.position.x), f32(p.position.y), f32(p.position.z);
        f32(p.rotation.w), f32(p.rotation.x), f32(p.rotation.y), f32(p.rotation.z);
    }
};

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool ok = true;
    std::string why;
    bool fail(const std::string& w) {
        if (ok) why = w;
        ok = false;
        return false;
    }
    uint32_t u32() {
        if (!ok || b_.size() - at_ < 4) return fail("it is cut short"), 0u;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b_[at_ + size_t(i)])) << (8 * i);
        at_ += 4;
        return v;
    }
    int32_t i32() { return int32_t(u32()); }
    float f32() {
        const uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        if (ok && !std::isfinite(f)) fail("it holds a number that is not finite");
        return f;
    }
    GhostRecord::Pose pose() {
        GhostRecord::Pose p;
        p.position.x = f32(), p.position.y = f32(), p.position.z = f32();
        p.rotation.w = f32(), p.rotation.x = f32(), p.rotation.y = f32(), p.rotation.z = f32();
        const float n = glm::length(glm::vec4(p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z));
        if (ok && std::fabs(n - 1) > 0.01f) fail("it holds a rotation that is not a unit quaternion");
        if (ok && glm::length(p.position) > 1e6f) fail("it holds a position far outside the world");
        return p;
    }
    std::string text(uint32_t n) {
        if (!ok || b_.size() - at_ < n) return fail("it is cut short"), std::string();
        std::string s(b_.substr(at_, n));
        at_ += n;
        return s;
    }
    size_t left() const { return b_.size() - at_; }
    size_t at() const { return at_; }

private:
    std::string_view b_;
    size_t at_ = 0;
};

GhostRecord::Pose mix(const GhostRecord::Pose& a, const GhostRecord::Pose& b, float k) {
    return {glm::mix(a.position, b.position, k), glm::slerp(a.rotation, b.rotation, k)};
}

}  // namespace

size_t GhostRecord::movingCount() const {
    size_t n = 0;
    for (const Part& p : parts) n += p.moves;
    return n;
}

namespace {

// The sample pair round t and how far between them it lies.
void bracket(const std::vector<float>& times, float t, size_t& i, float& k) {
    if (times.empty() || t <= times.front()) {
        i = 0, k = 0;
        return;
    }
    if (t >= times.back()) {
        i = times.size() - 1, k = 0;
        return;
    }
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    i = size_t(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    k = span > 0 ? (t - times[i]) / span : 0;
}

}  // namespace

GhostRecord::Pose GhostRecord::rootAt(float t) const {
    if (root.empty()) return {};
    size_t i;
    float k;
    bracket(times, t, i, k);
    return k > 0 ? mix(root[i], root[i + 1], k) : root[i];
}

void GhostRecord::partsAt(float t, std::vector<Pose>& out) const {
    out.resize(parts.size());
    const size_t m = movingCount();
    size_t i = 0;
    float k = 0;
    bracket(times, t, i, k);
    size_t j = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        if (!parts[p].moves) {
            out[p] = parts[p].still;
            continue;
        }
        const Pose& a = moving[i * m + j];
        out[p] = k > 0 ? mix(a, moving[(i + 1) * m + j], k) : a;
        ++j;
    }
}

std::string GhostRecord::encode() const {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.u32(kVersion);
    w.i32(mode), w.i32(level), w.i32(bike);
    w.f32(time);
    w.u32(uint32_t(parts.size()));
    for (const Part& p : parts) {
        w.u32(uint32_t(p.path.size()));
        w.out += p.path;
        w.u32(p.moves ? 1 : 0);
        if (!p.moves) w.pose(p.still);
    }
    w.u32(uint32_t(times.size()));
    const size_t m = movingCount();
    for (size_t s = 0; s < times.size(); ++s) {
        w.f32(times[s]);
        w.pose(root[s]);
        for (size_t j = 0; j < m; ++j) w.pose(moving[s * m + j]);
    }
    w.u32(checksum(w.out));
    return w.out;
}

std::optional<GhostRecord> GhostRecord::decode(std::string_view bytes, std::string& why) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "it is not a ghost file";
        return std::nullopt;
    }
    if (bytes.size() < sizeof kMagic + 8) {
        why = "it is cut short";
        return std::nullopt;
    }
    Reader r(bytes.substr(sizeof kMagic));
    const uint32_t version = r.u32();
    if (version != kVersion) {
        why = "it is version " + std::to_string(version) + ", this game reads version " + std::to_string(kVersion);
        return std::nullopt;
    }
    // The checksum first: a damaged file is told as such, not by the first odd value in it.
    const uint32_t stored = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[bytes.size() - 4 + size_t(i)])) << (8 * i);
        return v;
    }();
    if (checksum(bytes.substr(0, bytes.size() - 4)) != stored) {
        why = "it is damaged or cut short (its checksum does not match)";
        return std::nullopt;
    }
    GhostRecord g;
    g.mode = r.i32(), g.level = r.i32(), g.bike = r.i32();
    g.time = r.f32();
    if (r.ok && !(g.time > 0)) r.fail("its ride time is not positive");
    const uint32_t partCount = r.u32();
    if (r.ok && partCount > kMaxParts) r.fail("it names " + std::to_string(partCount) + " parts");
    for (uint32_t i = 0; r.ok && i < partCount; ++i) {
        Part p;
        const uint32_t n = r.u32();
        if (r.ok && (n == 0 || n > kMaxPath)) r.fail("a part's name is " + std::to_string(n) + " bytes long");
        p.path = r.text(n);
        const uint32_t moves = r.u32();
        if (r.ok && moves > 1) r.fail("a part's motion flag is " + std::to_string(moves));
        p.moves = moves == 1;
        if (!p.moves) p.still = r.pose();
        g.parts.push_back(std::move(p));
    }
    const uint32_t samples = r.u32();
    if (r.ok && (samples < 2 || samples > kMaxSamples)) r.fail("it holds " + std::to_string(samples) + " samples");
    const size_t m = g.movingCount();
    // Each sample: its time, the root's pose and the moving parts' poses; then the checksum.
    if (r.ok && r.left() != size_t(samples) * (4 + 28 + 28 * m) + 4) r.fail("its size does not match its samples");
    for (uint32_t s = 0; r.ok && s < samples; ++s) {
        const float t = r.f32();
        if (r.ok && (t < 0 || (!g.times.empty() && t < g.times.back()))) r.fail("its sample times do not rise");
        g.times.push_back(t);
        g.root.push_back(r.pose());
        for (size_t j = 0; r.ok && j < m; ++j) g.moving.push_back(r.pose());
    }
    if (r.ok && std::fabs(g.times.back() - g.time) > 0.001f) r.fail("its last sample is not at its ride time");
    if (!r.ok) {
        why = r.why;
        return std::nullopt;
    }
    return g;
}

std::filesystem::path GhostRecord::path(int mode, int level) {
    return AppServices::current().dataDirectory() / "ghosts" /
           (std::to_string(mode) + "-" + std::to_string(level) + ".ghost");
}

std::optional<GhostRecord> GhostRecord::load(int mode, int level) {
    const std::filesystem::path p = path(mode, level);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    std::string why;
    std::optional<GhostRecord> g;
    const auto size = std::filesystem::file_size(p, ec);
    if (ec || size > kMaxBytes) {
        why = ec ? ec.message() : "it is too large";
    } else {
        std::ifstream in(p, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) why = "it cannot be read";
        else g = decode(bytes, why);
        if (g && (g->mode != mode || g->level != level)) {
            why = "it is the ghost of mode " + std::to_string(g->mode) + " level " + std::to_string(g->level);
            g.reset();
        }
    }
    if (!g) std::fprintf(stderr, "quillfarrow: no ghost for this level: %s: %s\n", p.string().c_str(), why.c_str());
    return g;
}

std::string GhostRecord::save() const {
    const std::filesystem::path p = path(mode, level);
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) return ec.message();
    return writeFileSafely(p, encode());
}

}  // namespace qf::content
