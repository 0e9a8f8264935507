#pragma once

namespace qf {

// Pauses the game while a full-screen ad covers it: the time scale goes to 0 and
// the audio listener pauses; uncover() puts back what was there before.
class AdCover {
public:
    void cover();
    void uncover();
    bool covered() const { return covered_; }

private:
    bool covered_ = false;
    float timeScale_ = 1;
    bool audioPaused_ = false;
};

}  // namespace qf
