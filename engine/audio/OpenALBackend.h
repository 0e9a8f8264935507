#pragma once
#include <memory>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace qf {

// OpenAL Soft on the default output device. Each voice is an OpenAL source; each
// clip becomes one 16-bit buffer, made on first use and kept. Placed voices are
// positioned relative to the listener, so the listener itself never moves.
class OpenALBackend : public AudioBackend {
public:
    // Null when no device or context can be had.
    static std::unique_ptr<OpenALBackend> open();
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* name() const override { return "openal"; }
    void sync(const std::vector<AudioVoiceState>& voices, const AudioListenerState& listener) override;

    // What the device reports, for checks.
    size_t voiceCount() const { return voices_.size(); }
    bool voicePlaying(uint64_t id) const;
    bool voicePaused(uint64_t id) const;
    float voiceGain(uint64_t id) const;
    float voiceOffset(uint64_t id) const;

private:
    OpenALBackend(void* device, void* context);
    struct Voice {
        unsigned source = 0;
        const AudioClip* clip = nullptr;
        uint32_t serial = 0;
        bool playing = false;
    };
    struct Buffer {
        AudioClipPtr clip;  // keeps the address from being reused
        unsigned buffer = 0;
    };
    unsigned bufferFor(const AudioClipPtr& clip);
    void start(Voice& v, const AudioVoiceState& s);
    void place(const Voice& v, const AudioVoiceState& s, const AudioListenerState& listener);
    int sourceState(uint64_t id) const;

    void* device_;   // ALCdevice, kept opaque so callers need no OpenAL headers
    void* context_;  // ALCcontext
    std::unordered_map<uint64_t, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace qf
