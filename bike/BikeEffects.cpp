/*
 * Turns the bike's state into light, particle and sound changes. Fades move part of the way to a
 * target on each call and keep their progress in the light, particle system or audio source
 * itself, so they need repeated calls to finish. The dust holders in Particle and the values
 * Pitch, PitchDelay and shiftTime are written back to the bike and carry over to later calls. An
 * empty reference to a light, sound or particle system just skips that effect.
 */
#include "bike/BikeEffects.h"

#include <cmath>

#include "bike/BikeControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace qf {
namespace {

// Callers repeat this every physics step, so play is issued only when emission is off.
void emitFrom(ParticleSystem* p) {
    if (p && !p->isEmitting()) p->play();
}
void stopEmitting(ParticleSystem* p) {
    if (p && p->isEmitting()) p->stop();
}
void playIfQuiet(AudioSource* s) {
    if (s && !s->isPlaying()) s->play();
}

}  // namespace

void BikeEffects::brakeLights(BikeControl& bike) {
    // The lights also come on below speed 1, so a standing bike shows them. Each call closes a
    // tenth of the gap: from 0 towards 8 the intensity goes 0.8, 1.52 and so on. No dt is
    // involved, so the pace follows the call rate.
    const float target = (bike.accel < 0 || bike.speed < 1) ? 8.0f : 0.0f;
    for (const Ref<Light>& light : bike.bikeLights.brakeLights) {
        if (!light) continue;
        light->intensity += (target - light->intensity) * 0.1f;
        // The lens shows the light: a dim tail lamp, bright while braking.
        if (MeshRenderer* lens = light->object().componentInChildren<MeshRenderer>()) {
            // Intensity 0 gives a glow of 0.25, 4 gives 0.875, and 8 or more gives 1.5.
            const float glow = 0.25f + 1.25f * math::clamp01(light->intensity / 8.0f);
            const Color c = light->color;
            lens->material.emission = Color(c.r * glow, c.g * glow, c.b * glow, 1);
        }
    }
}

void BikeEffects::nitroEngaged(BikeControl& bike, float dt) {
    if (AudioSource* nitro = bike.bikeSounds.nitro.get()) {
        nitro->setVolume(math::lerp(nitro->volume(), 1, dt * 10));
        playIfQuiet(nitro);
    }
    // Once powerShift is down to 0 the target is 0, so the flames die away even while this is
    // still being called.
    const float flame = bike.powerShift > 0 ? 50.0f : 0.0f;
    for (ParticleSystem* p : {bike.bikeParticles.shiftParticle1.get(), bike.bikeParticles.shiftParticle2.get()})
        if (p) p->emissionRate = math::lerp(p->emissionRate, flame, dt * 10);
}

void BikeEffects::nitroSoundFade(BikeControl& bike, float dt) {
    AudioSource* nitro = bike.bikeSounds.nitro.get();
    if (!nitro) return;
    // A linear fall of 2 per second, so full volume takes half a second. The stop test below needs
    // the volume to land on exactly 0.
    nitro->setVolume(math::approach(nitro->volume(), 0, 2 * dt));
    if (nitro->volume() == 0 && nitro->isPlaying()) nitro->stop();
}

void BikeEffects::nitroFlamesFade(BikeControl& bike, float dt) {
    for (ParticleSystem* p : {bike.bikeParticles.shiftParticle1.get(), bike.bikeParticles.shiftParticle2.get()})
        if (p) p->emissionRate = math::lerp(p->emissionRate, 0, dt * 10);
}

void BikeEffects::surfaceEffects(BikeControl& bike, size_t wheel, const WheelHit& hit, float dt) {
    if (!bike.bikeParticles.brakeParticleTemplate || wheel >= bike.Particle.size() || wheel >= bike.wheels.size())
        return;
    // A reference into bike.Particle: assigning it below keeps the holder, so later calls reuse it
    // instead of instantiating the template again.
    Ref<SceneObject>& slot = bike.Particle[wheel];
    if (!slot) {
        SceneObject* w = bike.wheels[wheel].wheel.get();
        const Vec3 at = w ? w->transform().position() : bike.transform().position();
        SceneObject& made =
            Engine::current().instantiate(bike.bikeParticles.brakeParticleTemplate, &bike.object(), at, Quat(1, 0, 0, 0));
        made.name = "WheelParticle";
        made.addComponent<AudioSource>();
        slot = made;
    }
    SceneObject& holder = *slot;
    ParticleSystem* p = holder.componentInChildren<ParticleSystem>(true);
    AudioSource* s = holder.component<AudioSource>();
    const bool rear = wheel == 1;
    const float sideSlip = std::fabs(hit.sidewaysSlip);

    bool onDust = false;
    const std::string* surface = hit.collider ? &hit.collider->object().tag : nullptr;
    // The loop runs to the end, so if two entries share a tag the later one decides onDust. With
    // no collider or no matching tag, onDust stays false and the clip and colour keep their last
    // values.
    for (const HitGround& g : bike.bikeSetting.hitGround) {
        if (!surface || g.tag != *surface) continue;
        onDust = g.grounded;
        if (s) {
            if ((bike.brake || sideSlip > 0.5f) && bike.speed > 1)
                s->setClip(g.brakeSound);
            else if (s->clip() != g.groundSound && !s->isPlaying())
                s->setClip(g.groundSound);
        }
        if (p) p->startColor = g.brakeColor;
    }

    // Rolling dust is tested first, so above speed 5 on dusty ground an unbraked slide gets this
    // fixed volume, not the speed-based one.
    if (onDust && bike.speed > 5 && !bike.brake) {
        emitFrom(p);
        if (s) {
            s->setVolume(0.5f);
            playIfQuiet(s);
        }
    } else if ((bike.brake || sideSlip > 0.6f) && bike.speed > 1) {
        // A sliding front wheel under throttle neither starts nor stops its effects.
        if (bike.accel < 0 || rear) {
            playIfQuiet(s);
            emitFrom(p);
            // Speed 30 gives volume 0.5, and 60 or more gives full volume.
            if (s) s->setVolume(math::clamp01(bike.speed / 60));
        }
    } else {
        stopEmitting(p);
        if (s) s->setVolume(math::lerp(s->volume(), 0, dt * 10));
    }
}

void BikeEffects::engineSound(BikeControl& bike) {
    const BikeSetting& set = bike.bikeSetting;
    // With idleRPM 700 and shiftUpRPM 4000, 2350 rpm gives 0.5 + 1.2 = 1.7. The two settings must
    // differ, as their difference is the divisor. From 40 rpm down the pitch sits at its floor of
    // 1, which selects the idle mix below.
    bike.Pitch = math::clamp((bike.motorRPM - set.idleRPM) / (set.shiftUpRPM - set.idleRPM) + 1.2f, 1.0f, 10.0f);
    bike.shiftTime = math::approach(bike.shiftTime, 0, 0.1f);
    AudioSource* idle = bike.bikeSounds.IdleEngine.get();
    AudioSource* low = bike.bikeSounds.LowEngine.get();
    AudioSource* high = bike.bikeSounds.HighEngine.get();
    auto ease = [](AudioSource* s, float target, float rate) {
        if (s) s->setVolume(s->volume() + (target - s->volume()) * rate);
    };
    if (bike.Pitch != 1 && bike.currentGear != 0) {
        ease(idle, 1.8f - bike.Pitch, 0.1f);
        // PitchDelay still holds the pitch of the last call that took this branch, so the test
        // must come before the update below. While shiftTime is above 0 the low layer is favoured
        // even under throttle.
        const bool rising = (bike.Pitch > bike.PitchDelay || bike.accel > 0) && bike.shiftTime == 0;
        ease(low, rising ? 0.0f : 1.0f, 0.2f);
        ease(high, rising ? 1.0f : 0.0f, 0.2f);
        if (high) high->setPitch(bike.Pitch);
        if (low) low->setPitch(bike.Pitch);
        bike.PitchDelay = bike.Pitch;
    } else {
        ease(idle, 1, 0.1f);
        ease(low, 0.5f, 0.1f);
        ease(high, 0, 0.1f);
    }
}

void BikeEffects::gearSound(BikeControl& bike) {
    if (!bike.bikeSounds.switchGear) return;
    if (AudioSource* s = bike.bikeSounds.switchGear->object().component<AudioSource>()) s->play();
}

void BikeEffects::collisionSound(BikeControl& bike) {
    if (AudioSource* s = bike.bikeSounds.lowCrash.get()) s->play();
}

}  // namespace qf
