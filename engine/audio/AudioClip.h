#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qf {

// A mono sound in float PCM at 44100 Hz. Clips are shared, immutable once made.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples, bool loopsCleanly);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return kSampleRate; }
    size_t sampleCount() const { return samples_.size(); }
    // Seconds.
    float length() const { return float(samples_.size()) / float(kSampleRate); }
    // The last sample runs on into the first without a click, so the clip can repeat.
    bool loopsCleanly() const { return loopsCleanly_; }

private:
    std::string name_;
    std::vector<float> samples_;
    bool loopsCleanly_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace qf
