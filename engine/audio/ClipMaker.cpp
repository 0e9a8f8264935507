/*
 * Runs one worker thread that takes clips from two queues, converts each to 16-bit samples and
 * leaves the results for the owner to collect. request() fills the queues and wakes the worker,
 * and run() empties the urgent queue before the other. One mutex guards the queues, flags and
 * results, but is released during synthesis so callers need not wait for it.
 */
#include "engine/audio/ClipMaker.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qf {

ClipMaker::ClipMaker() : thread_([this] { run(); }) {}

ClipMaker::~ClipMaker() {
    stop();
    thread_.join();
}

void ClipMaker::request(const AudioClipPtr& clip, bool now) {
    if (!clip) return;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // A failed insert means the clip was queued before. One in hand or finished is no longer
        // in ahead_, so it returns here.
        if (!asked_.insert(clip).second) {
            // Asked ahead of time and now wanted: it moves to the front.
            auto it = std::find(ahead_.begin(), ahead_.end(), clip);
            if (!now || it == ahead_.end()) return;
            ahead_.erase(it);
        }
        (now ? now_ : ahead_).push_back(clip);
    }
    wake_.notify_one();
}

std::vector<ClipMaker::Made> ClipMaker::takeMade() {
    std::lock_guard lock(mutex_);
    return std::exchange(made_, {});
}

void ClipMaker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        now_.clear();
        ahead_.clear();
    }
    wake_.notify_one();
    idle_.notify_all();
}

void ClipMaker::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && now_.empty() && ahead_.empty(); });
}

std::vector<int16_t> ClipMaker::pcm(const AudioClip& clip) {
    const std::vector<float>& samples = clip.samples();
    std::vector<int16_t> out(clip.sampleCount());
    // 0.5 gives 16383.5, rounded to 16384; without the clamp 1.2 would give about 39320, beyond
    // int16_t.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

void ClipMaker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !now_.empty() || !ahead_.empty(); });
        if (stopping_) return;
        std::deque<AudioClipPtr>& queue = now_.empty() ? ahead_ : now_;
        AudioClipPtr clip = std::move(queue.front());
        queue.pop_front();
        busy_ = true;
        lock.unlock();
        std::vector<int16_t> made;
        try {
            made = pcm(*clip);
        } catch (...) {
            made.clear();  // a clip that cannot be made stays silent; the game plays on
        }
        lock.lock();
        // Cleared under the same lock that stores the result, so once waitIdle() returns,
        // takeMade() has the last clip.
        busy_ = false;
        made_.push_back({std::move(clip), std::move(made)});
        if (now_.empty() && ahead_.empty()) idle_.notify_all();
    }
}

}  // namespace qf
