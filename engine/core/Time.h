#pragma once

namespace qf {

// The engine's clocks for the current frame.
struct TimeState {
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // longest scaled frame fed to physics
    int maxStepsPerFrame = 8;
    double time = 0;              // scaled time at the start of this frame
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    double levelLoadTime = 0;     // scaled time when the running scene was activated
    long frameCount = 0;
    int targetFrameRate = -1;     // -1: as fast as the display allows
    bool vSync = true;
    bool inPhysicsStep = false;
};

// Convenience reads of the running engine's clocks. Inside a physics step
// deltaTime() is the fixed step.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void setTimeScale(float s);
double time();
double unscaledTime();
double realtimeSinceStartup();
double timeSinceLevelLoad();
long frameCount();
int targetFrameRate();
void setTargetFrameRate(int fps);
}  // namespace Time

}  // namespace qf
