/*
 * Keeps a running average of the unscaled frame time, imposes its own frame rate on the engine's
 * time settings, and draws the average as a text label in the interface pass.
 */
#include "ui/FPSDisplay.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/ui/Gui.h"

void FPSDisplay::onWake() {
    qf::TimeState& t = qf::Engine::current().time();
    t.vSync = false;
    t.targetFrameRate = frameRate;
}

void FPSDisplay::onFrame() {
    qf::TimeState& t = qf::Engine::current().time();
    t.targetFrameRate = frameRate;
    // A tenth of the way per frame at 30 frames a second, the same share a second at any rate.
    const float blend = 1.0f - std::pow(0.9f, t.unscaledDeltaTime * 30.0f);
    // At 30 frames a second the exponent is 1 and the blend 0.1; at 60 it is 0.5 and about 0.051,
    // so two short frames move the average as far as one long one.
    deltaTime += (t.unscaledDeltaTime - deltaTime) * blend;
}

std::string FPSDisplay::labelText() const {
    const float msec = deltaTime * 1000.0f;
    const float perSecond = 1.0f / deltaTime;
    return qf::format::fixed(msec, 1) + " ms (" + qf::format::fixed(perSecond, 0) + " fps)";
}

void FPSDisplay::onInterfacePass() {
    const qf::ScreenState& s = qf::Engine::current().screen();
    const int h = s.height * 2 / 100;
    qf::GuiStyle style;
    style.alignment = qf::TextAnchor::UpperLeft;
    style.fontSize = h;
    style.textColor = qf::Color(0, 0, 0.5f, 1);
    qf::Gui::label({0, 0, float(s.width), float(h)}, labelText(), style);
}
