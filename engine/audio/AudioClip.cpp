/*
 * Builds a clip by moving the name and sample buffer in.
 */
#include "engine/audio/AudioClip.h"

namespace qf {

AudioClip::AudioClip(std::string name, std::vector<float> samples, bool loopsCleanly)
    : name_(std::move(name)), samples_(std::move(samples)), loopsCleanly_(loopsCleanly) {}

}  // namespace qf
