/*
 * Turns an effect kind into a factory that builds a fresh object when called, and paints or
 * gathers the siren assets. The numbers for a kind come from one table row, which the factory
 * spreads over a particle system on a child, an audio source on the root and a lifetime component
 * that later removes the root. The siren picture is computed pixel by pixel, so it needs no image
 * file.
 */
#include "world/CityEffects.h"

#include <cmath>

#include "world/CityEffectLifetime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/render/ParticleSystem.h"

namespace qf::content {

namespace {

// Rows are filled by position in burstOf, so a field moved or inserted here shifts the values
// after it.
struct Burst {
    Color colour;
    float speed, size, endSize, lifetime, gravity, cone, rate, duration;
    const char* clip;
    float pitch;
};

Burst burstOf(CityEffects::Kind kind) {
    using K = CityEffects::Kind;
    switch (kind) {
        case K::RewardCollect: return {{1.0f, 0.82f, 0.25f, 1}, 4, 0.25f, 0.2f, 0.9f, 0.6f, 60, 400, 0.15f, "coinPickup", 1};
        case K::SpeedCheck: return {{0.75f, 0.9f, 1.0f, 1}, 7, 0.4f, 2.5f, 0.5f, 0, 90, 500, 0.08f, "buttonClick", 0.7f};
        case K::Water: return {{0.78f, 0.9f, 0.98f, 0.9f}, 8, 0.5f, 2.2f, 1.4f, 1.4f, 25, 600, 0.25f, "crash", 0.55f};
        case K::StuntDeath: return {{1.0f, 0.45f, 0.12f, 1}, 6, 0.9f, 3.0f, 1.6f, -0.1f, 70, 300, 0.3f, "crash", 0.8f};
        case K::ParkCheck: return {{0.3f, 1.0f, 0.45f, 1}, 5, 0.3f, 0.6f, 1.5f, 0.5f, 45, 300, 0.3f, "winFanfare1", 1};
    }
    return {};
}

}  // namespace

const char* CityEffects::name(Kind kind) {
    switch (kind) {
        case Kind::RewardCollect: return "RewardCollectParticle";
        case Kind::SpeedCheck: return "SpeedCheckParticle";
        case Kind::Water: return "WaterParticle";
        case Kind::StuntDeath: return "ImposibleStuntDeathParticle";
        case Kind::ParkCheck: return "ParkCheckParticle";
    }
    return "Effect";
}

// Nothing is created until the returned template is called. It captures `kind` by value, so it can
// be kept and called many times, with a new object each time.
Template CityEffects::effect(Kind kind) {
    return [kind]() -> SceneObject& {
        const Burst b = burstOf(kind);
        SceneObject& o = createObject(name(kind));
        // Bursts go upwards: the system throws along its +Z.
        SceneObject& emitter = createObject("Burst", &o);
        emitter.transform().setLocalRotation(math::euler(-90, 0, 0));
        auto& ps = emitter.addComponent<ParticleSystem>();
        ps.startColor = b.colour;
        ps.startSpeed = b.speed;
        ps.startSize = b.size;
        ps.endSize = b.endSize;
        ps.startLifetime = b.lifetime;
        ps.gravityModifier = b.gravity;
        ps.coneAngle = b.cone;
        ps.emissionRate = b.rate;
        ps.looping = false;
        ps.duration = b.duration;
        ps.playOnAwake = true;
        // Above what the table can emit: the largest burst is Water, at 600 per second for 0.25 s,
        // or 150 particles. A higher rate or duration may need a higher cap.
        ps.maxParticles = 200;
        ps.material = Material::blended(kind == Kind::StuntDeath ? BlendMode::Transparent : BlendMode::Additive, true);
        auto& audio = o.addComponent<AudioSource>();
        audio.setClip(ClipLibrary::get(b.clip));
        audio.setPitch(b.pitch);
        audio.setPlayOnWake(false);
        audio.setSpatialBlend(1);
        // Set before the first frame, when the component reads it. Water gets 1.4 + 0.25 + 3 =
        // 4.65 s, while its last particle is gone by about 1.65 s; the rest leaves time for the
        // sound.
        o.addComponent<CityEffectLifetime>().seconds = b.lifetime + b.duration + 3;
        return o;
    };
}

std::vector<AudioClipPtr> CityEffects::sirens() {
    std::vector<AudioClipPtr> out;
    // A clip the library does not return is skipped, so the list may hold fewer than two entries.
    for (const char* n : {"sirenWail", "sirenYelp"})
        if (AudioClipPtr c = ClipLibrary::get(n)) out.push_back(c);
    return out;
}

Sprite CityEffects::sirenSprite(bool on) {
    constexpr int kSize = 64;
    auto img = std::make_shared<Image>(kSize, kSize, Color::clear());
    const Color plate = on ? Color{0.16f, 0.16f, 0.22f, 0.9f} : Color{0.2f, 0.2f, 0.2f, 0.75f};
    const Color rim = on ? Color{1, 1, 1, 1} : Color{0.6f, 0.6f, 0.6f, 1};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured from pixel centres, so the disc is symmetrical: columns 0 and 63 give -31.5
            // and 31.5.
            const float dx = float(x) + 0.5f - kSize * 0.5f, dy = float(y) + 0.5f - kSize * 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r > 31) continue;
            Color c = r > 28 ? rim : plate;
            // Dome over a base bar, row 0 at the top.
            const bool base = y >= 40 && y < 46 && std::abs(dx) < 16;
            // Upper half of a circle of radius 15 centred on row 40, so its top row is 26. It ends
            // where the base begins and the two never overlap.
            const bool dome = y < 40 && y >= 18 && dx * dx + (float(y) - 40) * (float(y) - 40) < 15 * 15;
            if (base) c = rim;
            if (dome) c = on ? (dx < 0 ? Color{1.0f, 0.15f, 0.1f, 1} : Color{0.15f, 0.35f, 1.0f, 1}) : Color{0.45f, 0.45f, 0.48f, 1};
            img->setPixel(x, y, c);
        }
    Sprite s;
    s.image = img;
    return s;
}

}  // namespace qf::content
