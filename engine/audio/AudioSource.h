#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace qf {

// Plays a clip, and any number of overlapping one-shots, from its object. The
// playing state and the time live here, advanced each frame by the AudioSystem by
// the real frame time × pitch, so every backend reports the same.
class AudioSource : public Component {
public:
    AudioSource();

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops the main clip; the same clip changes nothing.
    void setClip(AudioClipPtr clip);

    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    // Time runs at pitch × real time; a pitch of 0 or below holds it.
    void setPitch(float p);
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    bool mute() const { return mute_; }
    void setMute(bool on) { mute_ = on; }
    // Play the clip each time the source is enabled.
    bool playOnWake() const { return playOnWake_; }
    void setPlayOnWake(bool on) { playOnWake_ = on; }
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float b);  // 0 flat, 1 placed in the world; clamped
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void setIgnoreListenerPause(bool on) { ignoreListenerPause_ = on; }
    bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
    void setIgnoreListenerVolume(bool on) { ignoreListenerVolume_ = on; }

    // From the start of the clip; nothing without a clip.
    void play();
    // Overlaps whatever is sounding; never loops; volumeScale (clamped to [0, 1])
    // multiplies the volume. Dropped while it could not be heard: the source is
    // paused, held by the listener's pause, disabled, or its pitch holds time.
    void playOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // Holds the clip and the one-shots where they are.
    void pause();
    void unPause();
    void resume() { unPause(); }
    // Ends the clip (time back to 0) and every one-shot.
    void stop();

    // Something audible is running: the clip or a one-shot, neither paused nor held by
    // the listener's pause.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Held by the listener's pause right now.
    bool heldByListener() const;
    int playingOneShots() const;

    // Seconds into the main clip.
    float time() const { return time_; }
    void setTime(float seconds);  // clamped to the clip

    // Volume as heard: 0 when muted, else volume × the listener's volume unless ignored.
    float effectiveGain() const;
    // Id of the main clip's voice in the backend.
    uint64_t voiceId() const { return voiceId_; }

    // Driven by the AudioSystem.
    void advance(float realDt);
    void collectVoices(std::vector<AudioVoiceState>& out) const;

    void onEnable() override;
    void onDisable() override;

private:
    struct OneShot {
        uint64_t id;
        AudioClipPtr clip;
        float scale;
        float time;
    };
    bool held() const;
    float rate() const { return pitch_ > 0 ? pitch_ : 0.0f; }

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnWake_ = true;
    float spatialBlend_ = 0.0f;
    bool ignoreListenerPause_ = false;
    bool ignoreListenerVolume_ = false;

    bool started_ = false;  // the main clip runs (possibly paused)
    bool paused_ = false;
    float time_ = 0;
    uint32_t serial_ = 0;
    uint64_t voiceId_;
    std::vector<OneShot> oneShots_;
};

}  // namespace qf
