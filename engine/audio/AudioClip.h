#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace qf {

// A mono sound in float PCM at 44100 Hz. Clips are shared, immutable once made.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples, bool loopsCleanly);
    // A clip whose samples are made by `make` when they are first asked for: its
    // length is known at once, so it plays, loops and ends on time without them (a
    // run with no sound device never makes them). `make` must give a clip of
    // sampleCount samples and the same loopsCleanly.
    AudioClip(std::string name, size_t sampleCount, bool loopsCleanly, std::function<AudioClip()> make);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const;
    int sampleRate() const { return kSampleRate; }
    size_t sampleCount() const { return count_; }
    // Seconds.
    float length() const { return float(count_) / float(kSampleRate); }
    // False for a clip made on first use until its samples were asked for.
    bool samplesMade() const;
    // The last sample runs on into the first without a click, so the clip can repeat.
    bool loopsCleanly() const { return loopsCleanly_; }

private:
    struct Later {
        std::once_flag once;
        std::function<AudioClip()> make;
        std::atomic<bool> made{false};
    };
    std::string name_;
    mutable std::vector<float> samples_;
    size_t count_;
    bool loopsCleanly_;
    std::shared_ptr<Later> later_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace qf
