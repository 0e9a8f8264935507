/*
 * Holds a clip's samples, either given up front or made by the first samples() call, with later_
 * null in the first case.
 */
#include "engine/audio/AudioClip.h"

namespace qf {

// count_ reads the member, not the moved-from parameter, so samples_ must stay declared before it.
AudioClip::AudioClip(std::string name, std::vector<float> samples, bool loopsCleanly)
    : name_(std::move(name)), samples_(std::move(samples)), count_(samples_.size()), loopsCleanly_(loopsCleanly) {}

AudioClip::AudioClip(std::string name, size_t sampleCount, bool loopsCleanly, std::function<AudioClip()> make)
    : name_(std::move(name)), count_(sampleCount), loopsCleanly_(loopsCleanly), later_(std::make_shared<Later>()) {
    later_->make = std::move(make);
}

const std::vector<float>& AudioClip::samples() const {
    if (later_)
        std::call_once(later_->once, [this] {
            samples_ = later_->make().samples();
            // The length was promised before the samples existed: it holds whatever they are.
            samples_.resize(count_, 0.0f);
            later_->make = nullptr;
            // Set last, so samplesMade() turns true only after samples_ is filled.
            later_->made = true;
        });
    return samples_;
}

bool AudioClip::samplesMade() const { return !later_ || later_->made; }

}  // namespace qf
