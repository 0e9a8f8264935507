/*
 * Gives UI tests a live engine, one root canvas and helpers that build centred boxes and buttons
 * on it. Member order matters: the engine is constructed first, the UI module is then added to it,
 * and the root canvas comes last. Each pointer helper reports one input event and then advances
 * one frame, so a test can check the effect as soon as the helper returns.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

// An engine with the UI module and one canvas; the headless 1280x720 screen
// makes layout units equal window pixels.
class UiScene : public ::testing::Test {
protected:
    qf::Engine engine;
    qf::UiSystem& ui = engine.addModule(std::make_unique<qf::UiSystem>());
    qf::SceneObject& root = makeCanvas("Canvas", 0);

    qf::SceneObject& makeCanvas(const std::string& name, int order) {
        qf::SceneObject& o = qf::createObject(name);
        o.addComponent<qf::Canvas>().sortingOrder = order;
        return o;
    }
    // A rect centred at `centre` (from the parent's bottom-left corner).
    qf::SceneObject& box(qf::SceneObject& parent, const std::string& name, qf::Vec2 centre, qf::Vec2 size) {
        qf::SceneObject& o = qf::createObject(name, &parent);
        o.addComponent<qf::UiRect>(qf::Vec2(0, 0), centre, size);
        return o;
    }
    qf::Button& button(qf::SceneObject& parent, const std::string& name, qf::Vec2 centre, qf::Vec2 size) {
        qf::SceneObject& o = box(parent, name, centre, size);
        o.addComponent<qf::UiImage>(qf::Color(0.2f, 0.4f, 0.8f, 1));
        return o.addComponent<qf::Button>();
    }
    void frame(float dt = 1.0f / 60.0f) { engine.advanceFrame(dt); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    void press(qf::Vec2 p, int id = 0) {
        engine.input().pointerDown(id, p);
        frame();
    }
    void moveTo(qf::Vec2 p, int id = 0) {
        engine.input().pointerMove(id, p);
        frame();
    }
    void release(qf::Vec2 p, int id = 0) {
        engine.input().pointerUp(id, p);
        frame();
    }
    void tap(qf::Vec2 p, int id = 0) {
        // Down and up land in separate frames, so the UI handles the press before it sees the
        // release; a tap costs two frames.
        press(p, id);
        release(p, id);
    }
};
