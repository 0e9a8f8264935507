#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipMaker.h"

namespace qf {

// OpenAL Soft on the default output device. Voices sound through a bounded pool
// of OpenAL sources, at most maxSources and never more than the device gives
// (the pool stops growing where the device first refuses a source).
// When there are more voices than sources, loops come first, then sources' own
// clips, then one-shots, newest first; among equals a voice that already sounds
// keeps its source. A voice left without one is starved, not lost: it gets a
// source, at the time it has reached, as soon as one frees. Each clip becomes
// one 16-bit buffer, made on first use and kept; a clip whose samples are still
// to be synthesised is made on the ClipMaker's thread, and its voice waits (and
// its time runs on) until the buffer is there, then starts where it has got to.
// Placed voices are positioned relative to the listener, so the listener itself
// never moves. Every OpenAL call is made on the thread that calls sync().
class OpenALBackend : public AudioBackend {
public:
    static constexpr int kDefaultMaxSources = 32;

    // Null when no device or context can be had.
    static std::unique_ptr<OpenALBackend> open(int maxSources = kDefaultMaxSources);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* name() const override { return "openal"; }
    void sync(const std::vector<AudioVoiceState>& voices, const AudioListenerState& listener) override;
    void prepare(const AudioClipPtr& clip) override;

    // What the device reports, for checks.
    size_t voiceCount() const { return voices_.size(); }
    bool voicePlaying(uint64_t id) const;
    bool voicePaused(uint64_t id) const;
    float voiceGain(uint64_t id) const;
    float voiceOffset(uint64_t id) const;
    // The voice has an OpenAL source this frame.
    bool voiceSounding(uint64_t id) const;
    // The voice has a source but waits for its clip's samples to be made.
    bool voiceWaiting(uint64_t id) const;
    // Blocks until every clip asked for so far is made; the next sync() uses them.
    void waitForClips() { maker_->waitIdle(); }
    // OpenAL sources made so far, and the most the pool will hold now.
    size_t sourceCount() const { return made_; }
    size_t sourceLimit() const { return limit_; }

private:
    OpenALBackend(void* device, void* context, int maxSources);
    struct Voice {
        unsigned source = 0;  // 0: starved
        const AudioClip* clip = nullptr;
        uint32_t serial = 0;
        bool playing = false;
    };
    struct Buffer {
        AudioClipPtr clip;  // keeps the address from being reused
        unsigned buffer = 0;  // 0 while the maker makes the samples
        bool wanted = false;  // a voice waits for it: asked of the maker as urgent
    };
    // 0 while the clip's samples are being made (or the device refused a buffer).
    unsigned bufferFor(const AudioClipPtr& clip);
    unsigned upload(const std::vector<int16_t>& pcm);
    // Buffers for the clips the maker has finished since the last frame.
    void takeMadeClips();
    // Gives sources to the highest-ranked voices; false when the device ran out
    // of sources on the way and the ranking must run again with the lower limit.
    bool assignSources(const std::vector<const AudioVoiceState*>& ranked);
    unsigned takeSource();
    void freeSource(Voice& v);
    void start(Voice& v, const AudioVoiceState& s);
    void place(const Voice& v, const AudioVoiceState& s, const AudioListenerState& listener);
    int sourceState(uint64_t id) const;

    void* device_;   // ALCdevice, kept opaque so callers need no OpenAL headers
    void* context_;  // ALCcontext
    std::unordered_map<uint64_t, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<unsigned> free_;  // made, not in use
    size_t made_ = 0;
    size_t limit_;
    std::unique_ptr<ClipMaker> maker_;
};

}  // namespace qf
