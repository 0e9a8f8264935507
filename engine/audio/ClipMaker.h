#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace qf {

// Makes clips' samples on a thread of its own and hands them back as 16-bit PCM,
// so a clip synthesised on first play never holds up a frame. Clips asked for
// because they are to sound now go before those asked for ahead of time; a clip is
// made once however often it is asked for. Nothing here touches the sound device:
// the owner turns what is made into buffers on its own thread.
class ClipMaker {
public:
    struct Made {
        AudioClipPtr clip;
        std::vector<int16_t> pcm;  // sampleCount() samples; none when making it failed
    };

    ClipMaker();
    // Stops, then waits for the clip being made, if any.
    ~ClipMaker();
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    // `now`: the clip is waited for (a voice wants it), so it comes first.
    void request(const AudioClipPtr& clip, bool now);
    // Clips made since the last call, in the order they were finished.
    std::vector<Made> takeMade();
    // Drops every clip not yet begun; the one being made is finished. Returns at once.
    void stop();
    // Blocks until nothing is queued or being made (tests, tools).
    void waitIdle();

    // The clip's samples as 16-bit PCM, clamped to full scale.
    static std::vector<int16_t> pcm(const AudioClip& clip);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;   // work queued, or stop
    std::condition_variable idle_;   // the queue ran dry
    std::deque<AudioClipPtr> now_, ahead_;
    std::unordered_set<AudioClipPtr> asked_;  // every clip ever queued (held, so no address is reused)
    std::vector<Made> made_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest exists
};

}  // namespace qf
