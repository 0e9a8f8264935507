#include "gameplay/GameManager.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/BikeHooks.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "gameplay/GameMode.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/LevelDescription.h"
#include "gameplay/TrafficSystem.h"
#include "platform/AppServices.h"
#include "ui/BikeHandler.h"
#include "ui/GarageUI.h"

using namespace qf;

void GameManager::onWake() {
    if (!instance) {
        instance = this;
        BikeHooks::currentBikeControl = [] {
            GameManager* gm = instance.get();
            return gm ? gm->currentBikeControl.get() : nullptr;
        };
        BikeHooks::parkCheckParticle = [] {
            GameManager* gm = instance.get();
            return gm ? gm->ParkCheckParticle : Template{};
        };
    }
    SmallObjects.clear();
    // Stunt tracks float without the city; with no track to ride the city stays.
    if (SceneObject* c = city.get())
        c->setActive(GarageUI::CurrentGameMode() != ImpossibleTracksMode || AllImpossibleTrackLevels.empty());
    levelCompleteReward = 0;
    speedCaptureReward = 0;
}

void GameManager::onDestroy() {
    if (instance.get() != this) return;
    BikeHooks::currentBikeControl = nullptr;
    BikeHooks::parkCheckParticle = nullptr;
}

void GameManager::onFirstFrame() { startRoutine(startUp()); }

Routine GameManager::startUp() {
    Time::setTimeScale(1);
    Time::setTargetFrameRate(30);

    struct Budget {
        float farClip;
        bool post;
    };
    static constexpr Budget kBudgets[] = {{100, false}, {250, false}, {350, false}, {750, true}};
    if (BikeCamera* cam = bikeCam.get()) {
        int q = GarageUI::GameQualityLevel();
        if (q >= 0 && q <= 3)
            if (Camera* c = cam->object().component<Camera>()) {
                c->farClip = kBudgets[q].farClip;
                c->postProcessing = kBudgets[q].post;
            }
    }
    AppServices::current().setNeverSleep(true);
    SetBikeTarget();
    co_await wait::endOfFrame();
    startMode();
}

void GameManager::startLevel(const std::vector<Template>& levels, int count, SceneObject* parent,
                             bool keepPlayerPos) {
    int level = GarageUI::CurrentLevel();
    if (level >= count) {
        level = count - 1;
        GarageUI::setCurrentLevel(level);
    }
    currentLevelNum = level;
    if (level >= 0 && level < int(levels.size()) && levels[size_t(level)]) {
        SceneObject& made = instantiate(levels[size_t(level)], parent);
        made.setActive(true);
        currentLevel = &made;
        if (auto* desc = made.component<LevelDescription>()) {
            if (SceneObject* start = desc->PlayerPos.get()) {
                if (keepPlayerPos) currentLevelPlayerPos = start;
                if (BikeControl* bike = currentBikeControl.get())
                    bike->transform().setPositionAndRotation(start->transform().position(),
                                                             start->transform().rotation());
            }
            if (GameplayHooks::startTimer) GameplayHooks::startTimer(desc->LevelTime);
        }
    }
    if (GameplayHooks::showTimerDisplay) GameplayHooks::showTimerDisplay(true);
    if (GameplayHooks::showHandBrakeButtons) GameplayHooks::showHandBrakeButtons(true);
    if (GameplayHooks::showNitroButtons) GameplayHooks::showNitroButtons(false);
    if (SceneObject* m = CareerModeMissions.get()) m->setActive(false);
    showStunts(false);
}

void GameManager::showStunts(bool on) {
    for (auto& s : Stunts)
        if (SceneObject* o = s.get()) o->setActive(on);
}

void GameManager::startMode() {
    switch (GarageUI::CurrentGameMode()) {
        case CareerMode: {
            int level = GarageUI::CurrentLevel();
            if (level >= GarageUI::CareerModeTotalLevels) {
                level = GarageUI::CareerModeTotalLevels - 1;
                GarageUI::setCurrentLevel(level);
            }
            currentLevelNum = level;
            if (GameplayHooks::startCareerMission) GameplayHooks::startCareerMission(level);
            if (GameplayHooks::showHandBrakeButtons) GameplayHooks::showHandBrakeButtons(false);
            if (GameplayHooks::showNitroButtons) GameplayHooks::showNitroButtons(true);
            if (SceneObject* m = CareerModeMissions.get()) m->setActive(false);
            showStunts(false);
            break;
        }
        case ParkingMode:
            startLevel(AllParkingLevels, GarageUI::ParkingModeTotalLevels, ParkingLevelsParent.get(), true);
            break;
        case ImpossibleTracksMode:
            startLevel(AllImpossibleTrackLevels, GarageUI::ImpossibleTracksModeTotalLevels,
                       ImpossibleTracksParent.get(), false);
            break;
        case FreeMode: {
            if (GameplayHooks::showTimerDisplay) GameplayHooks::showTimerDisplay(false);
            if (SceneObject* t = traffic.get()) t->setActive(true);
            if (SceneObject* t = trafficHolder.get()) t->setActive(true);
            if (GameplayHooks::showHandBrakeButtons) GameplayHooks::showHandBrakeButtons(false);
            if (GameplayHooks::showNitroButtons) GameplayHooks::showNitroButtons(true);
            if (SceneObject* m = CareerModeMissions.get()) m->setActive(true);
            int q = GarageUI::GameQualityLevel();
            if (q == 0 || q == 1) showStunts(false);
            else if (q == 2 || q == 3) showStunts(true);
            break;
        }
        default:
            break;
    }

    if (isCareerMode) {
        GarageUI::setCurrentGameMode(FreeMode);
        isCareerMode = false;
    }
    SirenButton();
    if (GameplayHooks::hideTotalCoinsText) GameplayHooks::hideTotalCoinsText();
}

void GameManager::SetBikeTarget() {
    Engine& engine = Engine::current();
    if (BikeCamera* found = engine.findObjectOfType<BikeCamera>()) bikeCam = found;

    int index = BikeHandler::bikeToRide(int(bikes.size()));
    if (bikes.empty() || !bikes[size_t(index)]) return;
    SceneObject& bike = instantiate(bikes[size_t(index)]);
    bike.setActive(true);
    BikeControl* control = bike.component<BikeControl>();
    currentBikeControl = control;

    if (BikeCamera* cam = bikeCam.get()) {
        cam->target = &bike;
        cam->vehicleRoot = &bike;
        if (Animator* rider = bike.componentInChildren<Animator>()) cam->BikerMan = &rider->object();
        cam->bikeScript = control;
        if (control) {
            cam->cameraSwitchView = control->bikeSetting.cameraSwitchView;
            // The template cannot know the scene's camera, so the bike learns it here.
            control->mainCam = &cam->object();
        }
    }

    if (!BikeSpawnLocation.empty()) {
        int pick = Random::global().range(0, int(BikeSpawnLocation.size()));
        if (SceneObject* spawn = BikeSpawnLocation[size_t(pick)].get())
            bike.transform().setPosition(spawn->transform().position());
    }

    if (BikeCamera* cam = bikeCam.get())
        if (SceneObject* t = traffic.get())
            if (auto* system = t->componentInChildren<TrafficSystem>(true)) system->setActiveCamera(&cam->object());
}

void GameManager::SirenButton() {
    AudioSource* siren = PoliceSiren.get();
    if (!siren) return;
    BikeControl* bike = currentBikeControl.get();
    if (!siren->isPlaying()) {
        if (bike)
            for (auto& o : bike->PoliceSiren)
                if (SceneObject* s = o.get()) s->setActive(true);
        for (auto& img : SirenbuttonImage)
            if (UiImage* i = img.get()) i->sprite = sirenbuttonspriteselected;
        if (!Siren.empty()) {
            siren->setClip(Siren[size_t(Random::global().range(0, int(Siren.size())))]);
            siren->play();
        }
    } else {
        if (bike)
            for (auto& o : bike->PoliceSiren)
                if (SceneObject* s = o.get()) s->setActive(false);
        siren->pause();
        for (auto& img : SirenbuttonImage)
            if (UiImage* i = img.get()) i->sprite = sirenbuttonspritesimple;
    }
}

void GameManager::QualityLevel(int levelNo) {
    AppServices::current().setQualityLevel(levelNo);
    SceneObject* marks[] = {LowActiveObject.get(), MediumActiveObject.get(), HighActiveObject.get()};
    for (SceneObject* m : marks)
        if (m) m->setActive(false);
    if (levelNo >= 0 && levelNo <= 2 && marks[levelNo]) marks[levelNo]->setActive(true);
}

void GameManager::EnvironmentDetail(bool isOn) {
    GarageUI::setIsHighEnd(isOn);
    if (SceneObject* o = EnvironmentDetailOnActiveObject.get()) o->setActive(isOn);
    if (SceneObject* o = EnvironmentDetailOffActiveObject.get()) o->setActive(!isOn);
    if (instance && GameplayHooks::applyDetail)
        for (auto& s : SmallObjects)
            if (SceneObject* o = s.get()) GameplayHooks::applyDetail(*o, isOn);
}

void GameManager::UIButtonSound() {
    if (AudioSource* s = gamePlaySoundSource.get())
        if (ButtonSound) s->playOneShot(ButtonSound);
}

void GameManager::PlaySoundOnShot() {
    if (AudioSource* s = gamePlaySoundSource.get())
        if (soundEffect) s->playOneShot(soundEffect);
}
