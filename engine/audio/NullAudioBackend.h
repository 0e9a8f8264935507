#pragma once
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace qf {

// No device: keeps the voices it was last given, so headless runs can read them.
class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    void sync(const std::vector<AudioVoiceState>& voices, const AudioListenerState& listener) override;

    size_t voiceCount() const { return voices_.size(); }
    size_t playingCount() const;
    const AudioVoiceState* voice(uint64_t id) const;
    const AudioListenerState& listener() const { return listener_; }

private:
    std::unordered_map<uint64_t, AudioVoiceState> voices_;
    AudioListenerState listener_;
};

}  // namespace qf
