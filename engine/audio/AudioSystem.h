#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"

namespace qf {

class AudioListener;
class AudioSource;

// Advances every enabled AudioSource by the real frame time at the start of a
// frame, and hands the resulting voices to the backend at its end.
class AudioSystem : public EngineModule {
public:
    // With no backend given, the null backend.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    // OpenAL on the default device, or the null backend when headless or when no
    // device can be opened. After the first frame it has the game's clips made in
    // the background (prepareLibrary), so none waits for its samples when first played.
    static std::unique_ptr<AudioSystem> create(bool headless);
    // Once the first frame is out, every ClipLibrary clip goes to the backend's prepare()
    // (to a device opened later too, after its own first frame).
    void prepareLibrary() { prepareLibrary_ = true; }
    // OpenAL on the default device in place of the null backend; false when none
    // can be opened (the null backend stays).
    bool openDevice();

    AudioBackend& backend() { return *backend_; }
    bool hasDevice() const { return hasDevice_; }

    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void addListener(AudioListener& l);
    void removeListener(AudioListener& l);
    // The first enabled listener, if any.
    AudioListener* listener() const;

    // The voices handed to the backend at the end of the last frame.
    const std::vector<AudioVoiceState>& voices() const { return voices_; }

    void beginFrame() override;
    void endFrame() override;

private:
    void adoptExisting();

    std::unique_ptr<AudioBackend> backend_;
    bool hasDevice_ = false;
    bool adopted_ = false;
    bool prepareLibrary_ = false;
    bool libraryPrepared_ = false;  // by the backend there now
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    std::vector<AudioVoiceState> voices_;
};

}  // namespace qf
