/*
 * Drives the real menu scene frame by frame for the scenario tests. The constructor installs a
 * test device, resets the statics, adds the engine's modules, registers both scenes, writes the
 * seed and loads the menu; from then on nothing moves until a test asks for frames. Tests reach
 * the menu through its singletons or by object path, and read results from the key-value store,
 * the device or the screen. Because much of that state is static, the destructor puts it back for
 * the next run.
 */
#pragma once
// "Garage 1" booted headless with a scriptable device, "City 1" registered
// beside it so the menu's loads go somewhere real.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "screens/MenuPanels.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayHooks.h"
#include "platform/TestAppServices.h"
#include "ui/BikeHandler.h"
#include "ui/GarageUI.h"
#include "ui/CanvasManager.h"

class MenuRun {
public:
    using Seed = std::function<void(qf::KeyValueStore&)>;
    // Declared before the engine, so it outlives it on destruction.
    qf::TestAppServices device;
    qf::Engine engine;

    // `seed` writes the profile before the menu starts.
    explicit MenuRun(const Seed& seed = {}, int memoryMB = 4096) {
        device.memoryMB = memoryMB;
        qf::AppServices::setCurrent(&device);
        qf::AudioListener::resetGlobalState();
        // Static display counters survive from one run to the next, so they start from a known 10.
        GarageUI::currentMusicVolumeBlock = 10;
        GarageUI::currentSFXVolumeBlock = 10;
        BikeHandler::resetShown();
        engine.addModule(std::make_unique<qf::PhysicsWorld>());
        engine.addModule(qf::AudioSystem::create(true));
        engine.addModule(std::make_unique<qf::AnimationSystem>());
        engine.addModule(std::make_unique<qf::UiSystem>());
        engine.addModule(qf::createRenderer(true));
        qf::content::setGameplaySceneOptions({false});
        engine.registerScene(1, "Garage 1", qf::content::buildMenuScene);
        engine.registerScene(2, "City 1", qf::content::buildGameplayScene);
        // The seed must be in the store before the scene loads, since the menu reads its profile
        // during start-up.
        if (seed) seed(engine.store());
        EXPECT_TRUE(engine.loadSceneNow("Garage 1"));
    }
    ~MenuRun() {
        qf::content::setGameplaySceneOptions({});
        GameplayHooks::reset();
        // Cleared only here and not in the constructor, so a test can set it before building a
        // run.
        CanvasManager::isGarage = false;
        BikeHandler::resetShown();
        qf::AudioListener::resetGlobalState();
        qf::AppServices::setCurrent(nullptr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.advanceFrame(1.0f / 60);
    }
    // Rounds to the nearest whole frame: 2.2 s gives 132 frames.
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }
    // Past the 2 s loading screen.
    void pastLoading() { seconds(2.2f); }

    GarageUI& ui() { return *GarageUI::Instance; }
    BikeHandler& bikes() { return *BikeHandler::instance; }
    qf::SceneObject* find(const std::string& path) { return engine.find(path); }
    bool shown(const std::string& path) {
        qf::SceneObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    static bool shown(const qf::Ref<qf::SceneObject>& o) { return o && o->activeInHierarchy(); }
    // A click on a visible, interactable button, as the player makes it.
    void press(const std::string& path) {
        qf::SceneObject* o = find(path);
        ASSERT_TRUE(o) << path;
        qf::Button* b = o->component<qf::Button>();
        ASSERT_TRUE(b) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not on screen";
        b->click();
        // One frame lets the menu react before the caller looks. A failed assertion above leaves
        // only this helper, and the test goes on.
        frames(1);
    }
    std::string text(const std::string& path) {
        qf::SceneObject* o = find(path);
        qf::Text* t = o ? o->component<qf::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    int coins() { return engine.store().getInt("TotalScore", 0); }
    // Frames until the active scene is `name` (or the limit passes).
    bool runUntilScene(const std::string& name, int limit = 240) {
        for (int i = 0; i < limit; ++i) {
            if (engine.activeScene() && engine.activeScene()->name() == name) return true;
            frames(1);
        }
        // Catches a scene that became active in the very last frame of the loop.
        return engine.activeScene() && engine.activeScene()->name() == name;
    }
};
