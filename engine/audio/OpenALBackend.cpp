#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qf {

std::unique_ptr<OpenALBackend> OpenALBackend::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context));
}

namespace {
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

OpenALBackend::OpenALBackend(void* device, void* context) : device_(device), context_(context) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, 1.0f);
}

OpenALBackend::~OpenALBackend() {
    alcMakeContextCurrent(ctx(context_));
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(context_));
    alcCloseDevice(dev(device_));
}

unsigned OpenALBackend::bufferFor(const AudioClipPtr& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.buffer;
    std::vector<int16_t> pcm(clip->sampleCount());
    const auto& samples = clip->samples();
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), clip->sampleRate());
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

void OpenALBackend::start(Voice& v, const AudioVoiceState& s) {
    alSourceStop(v.source);
    if (v.clip != s.clip.get()) {
        alSourcei(v.source, AL_BUFFER, ALint(bufferFor(s.clip)));
        v.clip = s.clip.get();
    }
    alSourcef(v.source, AL_SEC_OFFSET, s.time);
    v.serial = s.startSerial;
    v.playing = false;
}

void OpenALBackend::place(const Voice& v, const AudioVoiceState& s, const AudioListenerState& listener) {
    // Into the listener's frame (x right, y up, z forward), then OpenAL's, whose
    // forward is -z. A flat voice sits on the listener.
    Vec3 local = glm::inverse(listener.rotation) * (s.position - listener.position);
    local *= s.spatialBlend;
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, local.x, local.y, -local.z);
}

void OpenALBackend::sync(const std::vector<AudioVoiceState>& voices, const AudioListenerState& listener) {
    alcMakeContextCurrent(ctx(context_));
    std::unordered_set<uint64_t> seen;
    for (const AudioVoiceState& s : voices) {
        if (!s.clip || s.clip->sampleCount() == 0) continue;
        seen.insert(s.id);
        auto [it, fresh] = voices_.try_emplace(s.id);
        Voice& v = it->second;
        if (fresh) {
            alGenSources(1, &v.source);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, 1.0f);
            alSourcef(v.source, AL_MAX_DISTANCE, 500.0f);
        }
        if (fresh || v.clip != s.clip.get() || v.serial != s.startSerial) start(v, s);
        alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        alSourcef(v.source, AL_GAIN, std::max(0.0f, s.gain));
        alSourcef(v.source, AL_PITCH, std::max(0.01f, s.pitch));
        place(v, s, listener);
        if (s.playing && !v.playing) alSourcePlay(v.source);
        if (!s.playing && v.playing) alSourcePause(v.source);
        v.playing = s.playing;
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        it = voices_.erase(it);
    }
}

int OpenALBackend::sourceState(uint64_t id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return 0;
    alcMakeContextCurrent(ctx(context_));
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenALBackend::voicePlaying(uint64_t id) const { return sourceState(id) == AL_PLAYING; }
bool OpenALBackend::voicePaused(uint64_t id) const { return sourceState(id) == AL_PAUSED; }

float OpenALBackend::voiceGain(uint64_t id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return 0.0f;
    ALfloat gain = 0;
    alGetSourcef(it->second.source, AL_GAIN, &gain);
    return gain;
}

float OpenALBackend::voiceOffset(uint64_t id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return 0.0f;
    ALfloat offset = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &offset);
    return offset;
}

}  // namespace qf
