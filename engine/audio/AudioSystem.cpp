/*
 * Keeps the registered sources and listeners and drives the backend from them. Each frame
 * beginFrame() advances the sources by unscaled time, then endFrame() gathers their voices and
 * passes them to the backend with the listener's pose. Playback time stays in the sources, so the
 * backend can be replaced while sounds run.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/Engine.h"

namespace qf {
namespace {

template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& item) {
    // Also sweeps out references whose object is gone.
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item || !r; });
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // From here on backend_ is never null, so endFrame() can call it unchecked; without a device
    // the voices go to the null backend.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    hasDevice_ = dynamic_cast<NullAudioBackend*>(backend_.get()) == nullptr;
    AudioListener::resetGlobalState();
}

std::unique_ptr<AudioSystem> AudioSystem::create(bool headless) {
    std::unique_ptr<AudioBackend> backend;
    if (!headless) backend = OpenALBackend::open();
    auto system = std::make_unique<AudioSystem>(std::move(backend));
    system->prepareLibrary();
    return system;
}

bool AudioSystem::openDevice() {
    std::unique_ptr<AudioBackend> device = OpenALBackend::open();
    if (!device) return false;
    // The voices carry their own times: the device starts each where it has got to.
    backend_ = std::move(device);
    hasDevice_ = true;
    // The new device has had no prepare() calls, so a system that prepares the library does it
    // again at the next endFrame().
    libraryPrepared_ = false;
    return true;
}

void AudioSystem::addSource(AudioSource& s) { addOnce(sources_, s); }
void AudioSystem::removeSource(AudioSource& s) { removeFrom(sources_, s); }
void AudioSystem::addListener(AudioListener& l) { addOnce(listeners_, l); }
void AudioSystem::removeListener(AudioListener& l) { removeFrom(listeners_, l); }

AudioListener* AudioSystem::listener() const {
    // Registration order decides: with two enabled listeners the one added first wins, and
    // disabling it hands over to the second.
    for (auto& r : listeners_)
        if (AudioListener* l = r.get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

// Sources enabled before this module was added never registered; pick them up once.
void AudioSystem::adoptExisting() {
    if (adopted_) return;
    adopted_ = true;
    Engine& e = Engine::current();
    // A source that has already registered itself is found here too; addOnce() keeps it from being
    // listed, and so advanced, twice.
    for (AudioSource* s : e.findObjectsOfType<AudioSource>())
        if (s->isActiveAndEnabled()) addSource(*s);
    for (AudioListener* l : e.findObjectsOfType<AudioListener>())
        if (l->isActiveAndEnabled()) addListener(*l);
}

void AudioSystem::beginFrame() {
    adoptExisting();
    const float dt = Engine::current().time().unscaledDeltaTime;
    // Iterates over a copy, so the loop stays valid even if sources_ changes while a source
    // advances.
    auto live = sources_;
    for (auto& r : live)
        if (AudioSource* s = r.get(); s && s->isActiveAndEnabled()) s->advance(dt);
}

void AudioSystem::endFrame() {
    adoptExisting();
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    voices_.clear();
    for (auto& r : sources_)
        if (AudioSource* s = r.get(); s && s->isActiveAndEnabled()) s->collectVoices(voices_);
    // With no enabled listener the ears stay at the world origin, unrotated.
    AudioListenerState ears;
    if (AudioListener* l = listener()) {
        ears.position = l->transform().position();
        ears.rotation = l->transform().rotation();
    }
    backend_->sync(voices_, ears);
    if (prepareLibrary_ && !libraryPrepared_) {
        libraryPrepared_ = true;
        for (const std::string& name : ClipLibrary::names()) backend_->prepare(ClipLibrary::get(name));
    }
}

}  // namespace qf
