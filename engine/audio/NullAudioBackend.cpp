/*
 * Replaces its stored voices and listener on each sync and answers queries from that copy.
 */
#include "engine/audio/NullAudioBackend.h"

namespace qf {

void NullAudioBackend::sync(const std::vector<AudioVoiceState>& voices, const AudioListenerState& listener) {
    voices_.clear();
    // For a repeated id the last entry wins.
    for (const AudioVoiceState& v : voices) voices_[v.id] = v;
    listener_ = listener;
}

size_t NullAudioBackend::playingCount() const {
    size_t n = 0;
    for (auto& [id, v] : voices_) n += v.playing ? 1 : 0;
    return n;
}

// The pointer is good only until the next sync clears the map.
const AudioVoiceState* NullAudioBackend::voice(uint64_t id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace qf
