/*
 * Writes the chosen mode, level, quality and coins into static settings and the store before it
 * loads the scene, so the scene's start-up code can read them. After two settling frames the test
 * drives time itself in fixed steps of 1/60 s and reaches the live objects through singletons.
 * Much of this state is static and outlives the engine, so the destructor resets it for the next
 * test, and sessions must follow one another, not overlap.
 */
#pragma once
// One load of "City 1" booted headless with a given profile, for the HUD,
// mission and collision tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bike/BikeControl.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/GameplayHooks.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"

namespace qf::test {

struct Profile {
    int mode = FreeMode;
    int level = 0;
    int quality = 1;
    int coins = 0;
};

class CitySession {
public:
    static constexpr float kFrame = 1.0f / 60;
    Engine engine;

    explicit CitySession(const Profile& p = {}, const std::function<void()>& beforeStart = {}) {
        content::installHeadlessModules(engine);
        engine.random().seed(7);
        GarageUI::setCurrentGameMode(p.mode);
        GarageUI::setCurrentLevel(p.level);
        GarageUI::setGameQualityLevel(p.quality);
        engine.store().setInt("TotalScore", p.coins);
        content::setGameplaySceneOptions({false});
        engine.registerScene(2, "City 1", content::buildGameplayScene);
        EXPECT_TRUE(engine.loadSceneNow("City 1"));
        // The hook runs when the scene is loaded but before the session steps its first frame.
        if (beforeStart) beforeStart();
        frames(2);
    }
    ~CitySession() {
        content::setGameplaySceneOptions({});
        GameplayHooks::reset();
        GameManager::isCareerMode = false;
        CanvasManager::isGarage = false;
        CollisionInfo::commitOffer();
        AudioListener::resetGlobalState();
    }

    void frames(int n, const std::function<void()>& each = {}) {
        for (int i = 0; i < n; ++i) {
            if (each) each();
            engine.advanceFrame(kFrame);
        }
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 1.6 s gives 96 frames even if
    // the float division lands just under 96.
    void seconds(float s, const std::function<void()>& each = {}) { frames(int(s / kFrame + 0.5f), each); }
    // One frame with the key held, then one with it let go.
    void press(Key k) {
        engine.input().setKey(k, true);
        frames(1);
        engine.input().setKey(k, false);
        frames(1);
    }

    // Looked up afresh on each call, so after a scene load these give the new scene's objects,
    // while a reference kept from before does not follow.
    GameManager& gm() { return *GameManager::instance; }
    CanvasManager& hud() { return *CanvasManager::instance; }
    BikeControl& bike() { return *gm().currentBikeControl; }
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
    template <class T>
    static bool shownOwner(const Ref<T>& c) {
        return c && c->object().activeInHierarchy();
    }
    static std::string text(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    // Null both when no object has the name and when the object has no Button.
    Button* button(const std::string& name) {
        SceneObject* o = engine.find(name);
        return o ? o->component<Button>() : nullptr;
    }
};

}  // namespace qf::test
