#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace qf {

// One sounding clip of a source (its main clip or one of its one-shots) as the
// audio system last computed it. The system owns this state; a backend only follows it.
struct AudioVoiceState {
    uint64_t id = 0;
    AudioClipPtr clip;
    bool playing = false;    // false: held (paused) at `time`
    bool loop = false;
    float time = 0;          // seconds into the clip
    float gain = 1;          // volume after mute and the listener's volume
    float pitch = 1;
    uint32_t startSerial = 0;  // changes when the voice restarts or seeks
    Vec3 position{0.0f};       // world
    float spatialBlend = 0;    // 0 flat, 1 fully placed in the world
    bool oneShot = false;      // a one-shot rather than a source's own clip
};

struct AudioListenerState {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
};

// Where the voices are heard. sync() gets every live voice each frame; a voice
// missing from the list has ended and is released.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual void sync(const std::vector<AudioVoiceState>& voices, const AudioListenerState& listener) = 0;
    // A clip likely to sound later: a backend that needs its samples may make them
    // now, in the background, so its first play starts at once.
    virtual void prepare(const AudioClipPtr& /*clip*/) {}
};

}  // namespace qf
