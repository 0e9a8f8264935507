#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qf {
namespace {

// Without a sound device ALSA and OpenAL print their own error lines; while the
// device opens stderr goes to /dev/null, and the caller says it once instead.
class QuietStderr {
public:
    QuietStderr() {
        // Flushed before the switch, so text already buffered still reaches the real stderr.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only if the old descriptor was saved; otherwise it could not be put back.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        // Flushed while still redirected, so that what was buffered meanwhile goes to /dev/null
        // too.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::open(int maxSources) {
    QuietStderr quiet;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure undoes what was opened so far, the context before its device, and gives null.
    // The stderr guard restores the stream on every return.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, maxSources));
}

namespace {
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

OpenALBackend::OpenALBackend(void* device, void* context, int maxSources)
    : device_(device), context_(context), limit_(size_t(std::max(1, maxSources))), maker_(std::make_unique<ClipMaker>()) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, 1.0f);
    alGetError();
}

OpenALBackend::~OpenALBackend() {
    maker_.reset();  // finishes the clip in hand, drops the rest
    alcMakeContextCurrent(ctx(context_));
    for (auto& [id, v] : voices_) freeSource(v);
    for (unsigned source : free_) alDeleteSources(1, &source);
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(context_));
    alcCloseDevice(dev(device_));
}

unsigned OpenALBackend::upload(const std::vector<int16_t>& pcm) {
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), AudioClip::kSampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

unsigned OpenALBackend::bufferFor(const AudioClipPtr& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
        Buffer& b = it->second;
        if (!b.buffer && !b.wanted) {
            b.wanted = true;  // asked for ahead of time, needed now
            maker_->request(clip, true);
        }
        return b.buffer;
    }
    if (!clip->samplesMade()) {
        // Synthesis would hold up the frame: the maker's thread does it.
        buffers_[clip.get()] = {clip, 0, true};
        maker_->request(clip, true);
        return 0;
    }
    const unsigned buffer = upload(ClipMaker::pcm(*clip));
    if (buffer) buffers_[clip.get()] = {clip, buffer};  // not kept on failure: the next start tries again
    return buffer;
}

void OpenALBackend::prepare(const AudioClipPtr& clip) {
    if (!clip || clip->samplesMade() || buffers_.count(clip.get())) return;
    buffers_[clip.get()] = {clip, 0, false};
    maker_->request(clip, false);
}

void OpenALBackend::takeMadeClips() {
    for (ClipMaker::Made& m : maker_->takeMade()) {
        auto it = buffers_.find(m.clip.get());
        if (it == buffers_.end() || m.pcm.empty()) continue;  // a clip that failed to make stays silent
        it->second.buffer = upload(m.pcm);
        if (!it->second.buffer) buffers_.erase(it);  // its samples are made now: the next start tries again
    }
}

// Reuses a returned source before making a new one; 0 means that none is to be had.
unsigned OpenALBackend::takeSource() {
    if (!free_.empty()) {
        unsigned s = free_.back();
        free_.pop_back();
        return s;
    }
    if (made_ >= limit_) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        limit_ = std::max<size_t>(made_, 1);  // the device has no more: this is the pool from now on
        return 0;
    }
    ++made_;
    alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(source, AL_MAX_DISTANCE, 500.0f);
    return source;
}

// Stops the source and detaches its buffer before pooling it. The cleared clip makes sync() call
// start() when the voice next gets a source.
void OpenALBackend::freeSource(Voice& v) {
    if (!v.source) return;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    free_.push_back(v.source);
    v.source = 0;
    v.clip = nullptr;
    v.playing = false;
}

void OpenALBackend::start(Voice& v, const AudioVoiceState& s) {
    // A buffer can be changed only on a source that is not playing or paused, so the stop comes
    // first.
    alSourceStop(v.source);
    if (v.clip != s.clip.get()) {
        unsigned buffer = bufferFor(s.clip);
        alSourcei(v.source, AL_BUFFER, ALint(buffer));
        v.clip = buffer ? s.clip.get() : nullptr;
    }
    alSourcef(v.source, AL_SEC_OFFSET, s.time);
    v.serial = s.startSerial;
    // Marks the source as stopped, so sync() issues the play call; the offset set above takes
    // effect then.
    v.playing = false;
}

void OpenALBackend::place(const Voice& v, const AudioVoiceState& s, const AudioListenerState& listener) {
    // Into the listener's frame (x right, y up, z forward), then OpenAL's, whose
    // forward is -z. A flat voice sits on the listener.
    Vec3 local = glm::inverse(listener.rotation) * (s.position - listener.position);
    // Blending scales the offset itself: (4, 0, 2) at 0.5 becomes (2, 0, 1) and is sent as (2, 0,
    // -1). Partly flat voices are therefore nearer and louder as well as less directional.
    local *= s.spatialBlend;
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, local.x, local.y, -local.z);
}

namespace {

// Loops (music, engines, sirens) first, then sources' own clips, then one-shots.
int voiceClass(const AudioVoiceState& s) { return s.loop ? 0 : s.oneShot ? 2 : 1; }

}  // namespace

// Returns false when the device ran out and the limit shrank, so that the ranking is applied
// again. With a limit of 32, 20 voices and a device that gives 16, the 17th request fails; the
// next pass frees whatever ranks below the top 16 and succeeds.
bool OpenALBackend::assignSources(const std::vector<const AudioVoiceState*>& ranked) {
    const size_t limit = limit_;
    // Voices that fell out of the top places give their sources back first.
    for (size_t i = limit; i < ranked.size(); ++i) freeSource(voices_[ranked[i]->id]);
    for (size_t i = 0; i < ranked.size() && i < limit; ++i) {
        Voice& v = voices_[ranked[i]->id];
        if (v.source) continue;
        v.source = takeSource();
        if (!v.source && limit_ < limit) return false;
    }
    return true;
}

void OpenALBackend::sync(const std::vector<AudioVoiceState>& voices, const AudioListenerState& listener) {
    alcMakeContextCurrent(ctx(context_));
    takeMadeClips();
    std::unordered_set<uint64_t> seen;
    std::vector<const AudioVoiceState*> ranked;
    for (const AudioVoiceState& s : voices) {
        if (!s.clip || s.clip->sampleCount() == 0) continue;
        seen.insert(s.id);
        ranked.push_back(&s);
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        freeSource(it->second);
        it = voices_.erase(it);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](const AudioVoiceState* a, const AudioVoiceState* b) {
        int ca = voiceClass(*a), cb = voiceClass(*b);
        if (ca != cb) return ca < cb;
        if (ca == 2) return a->id > b->id;  // the newest one-shot wins
        auto ia = voices_.find(a->id), ib = voices_.find(b->id);
        bool ha = ia != voices_.end() && ia->second.source, hb = ib != voices_.end() && ib->second.source;
        if (ha != hb) return ha;  // a sounding voice keeps its source
        return a->id < b->id;
    });
    while (!assignSources(ranked)) {
    }
    for (const AudioVoiceState* sp : ranked) {
        const AudioVoiceState& s = *sp;
        Voice& v = voices_[s.id];
        if (!v.source) continue;
        // A source just given, or a changed clip or seek, starts from the voice's time.
        if (!v.clip || v.clip != s.clip.get() || v.serial != s.startSerial) start(v, s);
        if (!v.clip) continue;  // its buffer is not there yet: it starts, at its time, once it is
        alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        alSourcef(v.source, AL_GAIN, std::max(0.0f, s.gain));
        alSourcef(v.source, AL_PITCH, std::max(0.01f, s.pitch));
        place(v, s, listener);
        if (s.playing && !v.playing) alSourcePlay(v.source);
        if (!s.playing && v.playing) alSourcePause(v.source);
        v.playing = s.playing;
    }
}

// Asks OpenAL for the live state; 0, which is no OpenAL state, means the voice is unknown or has
// no source.
int OpenALBackend::sourceState(uint64_t id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || !it->second.source) return 0;
    alcMakeContextCurrent(ctx(context_));
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenALBackend::voicePlaying(uint64_t id) const { return sourceState(id) == AL_PLAYING; }
bool OpenALBackend::voiceSounding(uint64_t id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.source != 0;
}
bool OpenALBackend::voiceWaiting(uint64_t id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.source != 0 && !it->second.clip;
}
bool OpenALBackend::voicePaused(uint64_t id) const { return sourceState(id) == AL_PAUSED; }

float OpenALBackend::voiceGain(uint64_t id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || !it->second.source) return 0.0f;
    ALfloat gain = 0;
    alGetSourcef(it->second.source, AL_GAIN, &gain);
    return gain;
}

// The position in seconds as OpenAL reports it, not the time last passed to sync().
float OpenALBackend::voiceOffset(uint64_t id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || !it->second.source) return 0.0f;
    ALfloat offset = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &offset);
    return offset;
}

}  // namespace qf
