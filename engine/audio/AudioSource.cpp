/*
 * Keeps the play state of a main clip and its one-shots and turns it into voice records. Each
 * frame AudioSystem calls advance() to move the times, then collectVoices() to report them. Both
 * rely on held() and rate(), so a pause or a pitch of 0 or below stops time and also reports the
 * voices as not playing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace qf {
namespace {

uint64_t nextVoiceId() {
    // Main clips and one-shots draw on one counter, which starts at 1, so the default id 0 is not
    // handed out.
    static uint64_t next = 0;
    return ++next;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

AudioSource::AudioSource() : voiceId_(nextVoiceId()) {}

void AudioSource::setClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    // Only the main clip ends here; one-shots and the pause flag stay as they are.
    started_ = false;
    time_ = 0;
    ++serial_;
}

void AudioSource::setVolume(float v) { volume_ = math::clamp01(finiteOr(v, 0.0f)); }
void AudioSource::setPitch(float p) { pitch_ = finiteOr(p, 1.0f); }
void AudioSource::setSpatialBlend(float b) { spatialBlend_ = math::clamp01(finiteOr(b, 0.0f)); }

void AudioSource::play() {
    if (!clip_) return;
    started_ = true;
    // Clearing the pause also lets held one-shots run on.
    paused_ = false;
    time_ = 0;
    ++serial_;
}

void AudioSource::playOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip || clip->sampleCount() == 0) return;
    // A one-shot that cannot be heard now is dropped: kept, it would sound late,
    // all at once with every other one asked for meanwhile.
    if (held() || rate() <= 0 || !isActiveAndEnabled()) return;
    oneShots_.push_back({nextVoiceId(), std::move(clip), math::clamp01(finiteOr(volumeScale, 0.0f)), 0.0f});
}

void AudioSource::pause() { paused_ = true; }
void AudioSource::unPause() { paused_ = false; }

void AudioSource::stop() {
    started_ = false;
    paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

bool AudioSource::heldByListener() const { return AudioListener::paused() && !ignoreListenerPause_; }
bool AudioSource::held() const { return paused_ || heldByListener(); }

bool AudioSource::isPlaying() const { return !held() && (started_ || !oneShots_.empty()); }

int AudioSource::playingOneShots() const { return held() ? 0 : int(oneShots_.size()); }

void AudioSource::setTime(float seconds) {
    const float length = clip_ ? clip_->length() : 0.0f;
    // Without a clip the length is 0, so the time is too. A seek to the very end is allowed; the
    // next advance() that runs ends or wraps the clip.
    time_ = math::clamp(finiteOr(seconds, 0.0f), 0.0f, length);
    ++serial_;
}

float AudioSource::effectiveGain() const {
    if (mute_) return 0.0f;
    return volume_ * (ignoreListenerVolume_ ? 1.0f : AudioListener::volume());
}

void AudioSource::advance(float realDt) {
    // Written as a negated test so that a NaN step is rejected along with zero and negative ones.
    if (held() || !(realDt > 0)) return;
    const float step = realDt * rate();
    if (started_) {
        const float length = clip_ ? clip_->length() : 0.0f;
        time_ += step;
        // An empty clip ends at once, before fmod could divide by a zero length.
        if (length <= 0) {
            started_ = false;
            time_ = 0;
        } else if (time_ >= length) {
            if (loop_) {
                // Keeps the overshoot, even across several loops: 5.5 s into a 2 s clip becomes
                // 1.5 s. The serial stays, as a wrap is no restart.
                time_ = std::fmod(time_, length);
            } else {
                started_ = false;
                time_ = 0;
            }
        }
    }
    for (OneShot& s : oneShots_) s.time += step;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
}

void AudioSource::collectVoices(std::vector<AudioVoiceState>& out) const {
    const bool sounding = !held();
    const float gain = effectiveGain();
    const Vec3 where = transform().position();
    if (started_ && clip_) {
        // A held voice is still listed, with playing false, because a backend releases voices
        // missing from the list.
        out.push_back({voiceId_, clip_, sounding && rate() > 0, loop_, time_, gain, pitch_, serial_, where,
                       spatialBlend_});
    }
    for (const OneShot& s : oneShots_)
        out.push_back({s.id, s.clip, sounding && rate() > 0, false, s.time, gain * s.scale, pitch_, 0, where,
                       spatialBlend_, true});
}

void AudioSource::onEnable() {
    if (auto* system = Engine::current().module<AudioSystem>()) system->addSource(*this);
    if (playOnWake_ && clip_) play();
}

void AudioSource::onDisable() {
    stop();
    if (auto* system = Engine::current().module<AudioSystem>()) system->removeSource(*this);
}

}  // namespace qf
