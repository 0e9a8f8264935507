/*
 * Runs a ride scene from its start through mission restarts. onWake registers the shared instance
 * and fills the bike hooks; startUp then creates the bike, wires camera and timer to it, and lets
 * startMode set up the stored game mode. City missions are chosen by randomMission, an index into
 * allMissions, and accepting, cancelling or restarting acts on that record, the HUD, the countdown
 * and the traffic. RestartMission relies on helpers that leave their result in bikeResetPosition
 * and bikeResetRotaiton before the bike is moved. Speed capture swaps the follow camera for a rig
 * on the bike.
 */
#include "gameplay/GameManager.h"

#include <algorithm>

#include "bike/BikeCamera.h"
#include "bike/BikeControl.h"
#include "bike/BikeGameHooks.h"
#include "bike/SpeedCaptureCamera.h"
#include "engine/audio/AudioListener.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/ActivateTheCar.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/DetectCheckPoint.h"
#include "gameplay/GameMode.h"
#include "gameplay/HittingOtherCar.h"
#include "gameplay/KillEnemyScript.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/LevelDescription.h"
#include "gameplay/MissionHelperScript.h"
#include "gameplay/ResetCheckPointScript.h"
#include "gameplay/RideHud.h"
#include "gameplay/ResetCheckPointsParentScript.h"
#include "gameplay/SelectRandomMissionLocation.h"
#include "gameplay/TrafficSystem.h"
#include "platform/AppServices.h"
#include "ui/BikeHandler.h"
#include "ui/GarageUI.h"
#include "ui/IsHighEnd.h"

using namespace qf;

namespace {

void showAll(const std::vector<Ref<SceneObject>>& list, bool on) {
    for (auto& o : list) show(o, on);
}
// The live hook may be unset, which counts as having no HUD; callers test the result for null and
// carry on without it.
RideHud* hud() { return RideHud::live ? RideHud::live() : nullptr; }

// True for mission 0 and for 8 to 15, the same numbers whose restart resets checkpoint chains;
// mission 7, for example, gets no counter.
bool checkpointCounterShown(int n) { return n == 0 || (n >= 8 && n <= 15); }

// Missions whose reset puts the bike back on the last checkpoint.
bool checkpointMission(int mission) {
    return mission == 8 || mission == 9 || mission == 10 || mission == 11 || mission == 13;
}

// What bike/ asks of the manager; each hook reads the live manager.
void fillBikeHooks() {
    BikeGameHooks::checkpointMissionRunning = [] {
        GameManager* gm = GameManager::instance.get();
        return gm && gm->missionInProgress && checkpointMission(gm->randomMission);
    };
    // Walks from manager to mission root to its list of reset points, and gives null as soon as
    // one link is absent.
    BikeGameHooks::missionResetPoint = []() -> SceneObject* {
        GameManager* gm = GameManager::instance.get();
        SceneObject* mission = gm ? gm->currentMissionObject().get() : nullptr;
        auto* list = mission ? mission->componentInChildren<ResetCheckPointsParentScript>() : nullptr;
        return list ? list->GetLatestCheckPointPosition() : nullptr;
    };
    BikeGameHooks::parkedEffect = [](const Transform& volume, SceneObject& bike) {
        GameManager* gm = GameManager::instance.get();
        if (!gm || !gm->ParkCheckParticle) return;
        SceneObject& made = Engine::current().instantiate(gm->ParkCheckParticle, nullptr, volume.position(), volume.rotation());
        // The effect is attached to the manager's current bike; the bike passed in is used only
        // when there is none.
        BikeControl* current = gm->currentBikeControl.get();
        made.transform().setParent(&(current ? current->object() : bike).transform());
        if (auto* audio = made.component<AudioSource>()) audio->play();
    };
    BikeGameHooks::speedCaptureAnimationDone = [] {
        if (GameManager* gm = GameManager::instance.get()) gm->OnSpeedCaptureCamAnimationComplete();
    };
}

}  // namespace

void GameManager::onWake() {
    // The first manager to wake keeps the shared slot; a second one does not replace it.
    if (!instance) instance = this;
    GarageUI::runFirstRideInitialisation();
    fillBikeHooks();
    SmallObjects.clear();
    // Stunt tracks float without the city; with no track to ride the city stays.
    if (SceneObject* c = city.get())
        c->setActive(GarageUI::CurrentGameMode() != ImpossibleTracksMode || AllImpossibleTrackLevels.empty());
    levelCompleteReward = 0;
    speedCaptureReward = 0;
}

void GameManager::onDestroy() {
    // Only the registered manager empties the slot, so destroying a second one leaves the live
    // instance in place.
    if (instance.get() == this) instance = nullptr;
}

void GameManager::onFirstFrame() { startRoutine(startUp()); }

// The order matters: SetBikeTarget finds the timer and creates the bike, and startMode, which runs
// after the frame has ended, arms that timer and moves that bike to the level's start.
Routine GameManager::startUp() {
    Time::setTimeScale(1);
    // A desktop rides at the frame rate the settings keep (the display's by default).
    GarageUI::applyFrameRate();

    struct Budget {
        float farClip;
        bool post;
    };
    // Indexed by quality level: level 2 gets a far clip of 350 without post-processing, and level
    // 3 gets 750 with it. A level outside 0 to 3 leaves the camera as it is.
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

// Shared by parking and stunt levels. The stored level is cut to the last one and written back, so
// level 12 of 10 becomes 9. A count of 0 gives -1, which the check before the instantiation
// rejects.
void GameManager::startLevel(const std::vector<Template>& levels, int count, SceneObject* parent,
                             bool keepPlayerPos) {
    int level = GarageUI::CurrentLevel();
    if (level >= count) {
        level = count - 1;
        GarageUI::setCurrentLevel(level);
    }
    currentLevelNum = level;
    // An index beyond the list or an empty template creates no level and arms no timer, yet the
    // HUD and city changes below still happen.
    if (level >= 0 && level < int(levels.size()) && levels[size_t(level)]) {
        SceneObject& made = instantiate(levels[size_t(level)], parent);
        made.setActive(true);
        currentLevel = &made;
        if (auto* desc = made.component<LevelDescription>()) {
            if (SceneObject* start = desc->PlayerPos.get()) {
                // Only parking asks for its start to be kept; both modes use it to place the bike.
                if (keepPlayerPos) currentLevelPlayerPos = start;
                if (BikeControl* bike = currentBikeControl.get())
                    bike->transform().setPositionAndRotation(start->transform().position(),
                                                             start->transform().rotation());
            }
            // Arming replaces any time the countdown had, so the level's own limit counts from
            // here.
            startTimer(desc->LevelTime);
        }
    }
    if (RideHud* h = hud()) {
        h->showTimerBox(true);
        h->showRideButtons(true, false);
    }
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
            // The cut is stored as well, so the HUD, currentLevelNum and the stored level all name
            // the same mission.
            if (level >= GarageUI::CareerModeTotalLevels) {
                level = GarageUI::CareerModeTotalLevels - 1;
                GarageUI::setCurrentLevel(level);
            }
            currentLevelNum = level;
            if (RideHud* h = hud()) {
                h->startCareerMission(level);
                h->showRideButtons(false, true);
            }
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
            if (RideHud* h = hud()) {
                h->showTimerBox(false);
                h->showRideButtons(false, true);
                // Free ride is where the player picks city missions himself.
                h->offerMissionList();
            }
            showTraffic(true);
            if (SceneObject* m = CareerModeMissions.get()) m->setActive(true);
            int q = GarageUI::GameQualityLevel();
            // Stunts are hidden at quality 0 and 1 and shown at 2 and 3; another value leaves them
            // as they are.
            if (q == 0 || q == 1) showStunts(false);
            else if (q == 2 || q == 3) showStunts(true);
            break;
        }
        default:
            break;
    }

    // The switch above has already acted on the stored mode, so changing it here does not disturb
    // the mission just started; later reads see free ride.
    if (isCareerMode) {
        GarageUI::setCurrentGameMode(FreeMode);
        isCareerMode = false;
    }
    // This is a toggle, so its effect here depends on whether the siren source is already playing.
    SirenButton();
    if (RideHud* h = hud()) h->hideCoinTotal();
}

void GameManager::startTimer(float seconds) {
    if (CountDownTimerScript* t = timer.get()) {
        t->arm(seconds);
    }
}

void GameManager::showTraffic(bool on) {
    // Switched off in the settings, the city has no traffic; a mission's own cars still come.
    on = on && GarageUI::trafficSwitchedOn();
    // Both objects get the same state, and hiding always works because the setting can only turn a
    // request to show into a request to hide.
    show(traffic, on);
    show(trafficHolder, on);
}

// Creates the player's bike and ties the scene to it. Without a usable bike template it returns
// early and leaves currentBikeControl unset by this call, so users of that reference test it
// first.
void GameManager::SetBikeTarget() {
    Engine& engine = Engine::current();
    timer = engine.findObjectOfType<CountDownTimerScript>(true);
    // The camera reference is replaced only when a search finds one, so a reference set beforehand
    // survives.
    if (BikeCamera* found = engine.findObjectOfType<BikeCamera>()) bikeCam = found;

    int index = BikeHandler::bikeToRide(int(bikes.size()));
    // The empty test comes first because the index is not valid for an empty list.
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

    // Only the position comes from the random spawn; the rotation stays. Parking and stunt levels
    // move the bike again afterwards, to the start their description names.
    if (!BikeSpawnLocation.empty()) {
        int pick = Random::global().range(0, int(BikeSpawnLocation.size()));
        if (SceneObject* spawn = BikeSpawnLocation[size_t(pick)].get())
            bike.transform().setPosition(spawn->transform().position());
    }

    if (BikeCamera* cam = bikeCam.get())
        if (SceneObject* t = traffic.get())
            if (auto* system = t->componentInChildren<TrafficSystem>(true)) system->setActiveCamera(&cam->object());
}

// The audio source itself is the on/off state: if it is silent, the bike's siren objects, button
// sprites and a random clip go on; if it plays, they go off.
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
        // With no clips the random draw would have nothing to index, so it is skipped.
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

// All marks go off before one comes on, so at most one is lit. Level 3 is still passed to the
// services but has no mark, since the marks cover 0 to 2.
void GameManager::QualityLevel(int levelNo) {
    AppServices::current().setQualityLevel(levelNo);
    SceneObject* marks[] = {LowActiveObject.get(), MediumActiveObject.get(), HighActiveObject.get()};
    for (SceneObject* m : marks)
        if (m) m->setActive(false);
    if (levelNo >= 0 && levelNo <= 2 && marks[levelNo]) marks[levelNo]->setActive(true);
}

// The choice is stored first, then pushed to the registered small objects; those gone or without
// an IsHighEnd component are passed over.
void GameManager::EnvironmentDetail(bool isOn) {
    GarageUI::setIsHighEnd(isOn);
    if (SceneObject* o = EnvironmentDetailOnActiveObject.get()) o->setActive(isOn);
    if (SceneObject* o = EnvironmentDetailOffActiveObject.get()) o->setActive(!isOn);
    if (instance)
        for (auto& s : SmallObjects)
            if (SceneObject* o = s.get())
                if (auto* d = o->component<IsHighEnd>()) d->SetQuality(isOn);
}

void GameManager::UIButtonSound() {
    if (AudioSource* s = gamePlaySoundSource.get())
        if (ButtonSound) s->playOneShot(ButtonSound);
}

void GameManager::PlaySoundOnShot() {
    if (AudioSource* s = gamePlaySoundSource.get())
        if (soundEffect) s->playOneShot(soundEffect);
}

// ---------------------------------------------------------------- missions

Missions* GameManager::currentMission() {
    if (randomMission < 0 || randomMission >= int(allMissions.size())) return nullptr;
    // The pointer goes straight into the vector, so it must not be held across a change to the
    // size of allMissions.
    return &allMissions[size_t(randomMission)];
}

Ref<SceneObject> GameManager::currentMissionObject() const {
    if (randomMission < 0 || randomMission >= int(allMissions.size())) return {};
    return allMissions[size_t(randomMission)].mission;
}

void GameManager::EnableViaButton() {
    Missions* m = currentMission();
    RideHud* h = hud();
    if (!h) return;
    // Without a valid mission the HUD still gets the call, with a null text.
    h->showMissionOffer(m ? &m->missionText : nullptr);
}

// Shows the mission, then gives it a full clock and lets the countdown report a result again. Free
// traffic is hidden for the duration, and CancelMission brings it back if the setting allows.
void GameManager::AcceptMission() {
    Missions* m = currentMission();
    if (!m) return;
    if (RideHud* h = hud()) {
        if (!h->missionStripShown()) isEnableViaButton = false;
        h->missionAccepted(checkpointCounterShown(randomMission), randomPanel);
    }
    show(m->mission, true);
    if (CountDownTimerScript* t = timer.get()) {
        t->arm(m->timeTaken);
        // arm does not touch this flag, and a finished run leaves it false; without this line the
        // new run could never be judged.
        t->callForOnce = true;
    }
    missionInProgress = true;
    showTraffic(false);
}

void GameManager::CancelMission() {
    isEnableViaButton = false;
    missionInProgress = false;
    if (CountDownTimerScript* t = timer.get()) {
        t->ResetTimeText();
        t->callForOnce = true;
        // A cancelled mission must not time out later with its box hidden.
        t->isTimeStart = false;
    }
    if (RideHud* h = hud()) h->missionCancelled();
    show(currentMissionObject(), false);
    showTraffic(true);
}

// Resets the current mission in place: flags and mission object first, then the reset that belongs
// to its number, then the bike, and the clock last so the run starts with its full time.
void GameManager::RestartMission() {
    Missions* m = currentMission();
    if (!m) return;
    const int n = randomMission;
    // A run starts afresh: a goal reached before must not complete, and pay for, this one at once.
    m->isMissionComplete = false;
    if (RideHud* h = hud()) h->ClearMissionCompletionGuard();
    // Switched on first: a hidden mission picks its layout now, and the pose
    // follows the layout that is actually shown.
    show(m->mission, true);
    // An index without a position falls back to layout 0, so layout 3 of a mission with two
    // positions uses the first. A layout without a rotation gets zero angles, and with no
    // positions the previous pose stays.
    auto pose = [&](int i) {
        if (i < 0 || i >= int(m->bikeResetPosition.size())) i = 0;
        if (m->bikeResetPosition.empty()) return;
        bikeResetPosition = m->bikeResetPosition[size_t(i)];
        bikeResetRotaiton = i < int(m->bikeResetRotation.size()) ? m->bikeResetRotation[size_t(i)] : Vec3(0.0f);
    };
    // Missions 0 to 4 take their pose from the layout picker on the mission root, and 5 to 7 have
    // their own resets. Missions 8 to 15 have a single pose, and any other number reuses the last
    // one.
    if (n >= 0 && n <= 4) {
        auto* picker = m->mission ? m->mission->component<SelectRandomMissionLocation>() : nullptr;
        pose(picker ? picker->random : 0);
        if (n == 0) MultiCheckpointsSetting();
    } else if (n == 5) {
        GiveProtocolToBossCarSettings();
    } else if (n == 6) {
        RescueMissionSettings();
    } else if (n == 7) {
        HeliCopterMissionSettings();
    } else if (n >= 8 && n <= 15) {
        pose(0);
        CheckpointsSetting();
    }
    if (BikeControl* bike = currentBikeControl.get()) {
        bike->transform().setPositionAndRotation(bikeResetPosition, math::euler(bikeResetRotaiton));
        // Moving the transform does not stop the body; without this the bike would carry its old
        // speed and spin into the new run.
        if (Rigidbody* body = bike->object().component<Rigidbody>()) {
            body->setVelocity(Vec3(0.0f));
            body->setAngularVelocity(Vec3(0.0f));
        }
    }
    if (CountDownTimerScript* t = timer.get()) {
        t->arm(m->timeTaken);
        t->callForOnce = true;
    }
    showTraffic(false);
}

namespace {

// The first rigid body under a mission root.
Rigidbody* firstCar(const Ref<SceneObject>& root) {
    return root ? root->componentInChildren<Rigidbody>(true) : nullptr;
}

// Held where it stands, its driver off, at the pose.
void parkCar(SceneObject* car, const Vec3& position, const Vec3& euler) {
    if (!car) return;
    if (auto* body = car->component<Rigidbody>()) {
        // The freeze holds the car in place, and clearing the velocities keeps old motion from
        // returning when the constraints are lifted.
        body->setConstraints(RigidbodyConstraints::FreezeAll);
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
    }
    // With its driver off the car waits until something enables the driver again.
    if (auto* driver = car->component<CarAIDriver>()) driver->setEnabled(false);
    car->transform().setPositionAndRotation(position, math::euler(euler));
}

}  // namespace

// The restart pose of a car mission: the layout its car's picker chose.
void GameManager::carMissionResetPose(int mission, SceneObject* car) {
    if (mission < 0 || mission >= int(allMissions.size())) return;
    const Missions& m = allMissions[size_t(mission)];
    int layout = 0;
    if (car)
        if (auto* picker = car->component<SelectRandomMissionLocation>()) layout = picker->random;
    // A negative or too large layout falls back to 0, so a picker with more layouts than the
    // mission has poses still gets a valid one.
    if (layout < 0 || layout >= int(m.bikeResetPosition.size())) layout = 0;
    if (m.bikeResetPosition.empty()) return;
    bikeResetPosition = m.bikeResetPosition[size_t(layout)];
    // A layout without a rotation keeps the previous angles, unlike the pose step in
    // RestartMission, which sets zero.
    if (layout < int(m.bikeResetRotation.size())) bikeResetRotaiton = m.bikeResetRotation[size_t(layout)];
}

void GameManager::GiveProtocolToBossCarSettings() {
    if (kBossMission >= int(allMissions.size())) return;
    Rigidbody* body = firstCar(allMissions[size_t(kBossMission)].mission);
    // The first body under the mission is frozen even when bossCar names another object; parkCar
    // then handles the boss itself.
    if (body) body->setConstraints(RigidbodyConstraints::FreezeAll);
    SceneObject* boss = bossCar.get();
    // Without an assigned boss car, the first body's object stands in for it.
    if (!boss && body) boss = &body->object();
    parkCar(boss, kBossCarPosition, kBossCarEuler);
    if (boss) {
        if (auto* region = boss->component<BikeFollowRegion>()) {
            // The follow state is dropped so that the chase does not count as running while the
            // boss waits at its start.
            region->stayWithBoss = false;
            // A restart during the chase waits at the start marker again.
            show(region->bossDestination, true);
            show(region->canvas, false);
        }
    }
    carMissionResetPose(kBossMission, boss);
    if (boss)
        if (auto* picker = boss->component<SelectRandomMissionLocation>()) {
            // The hideout is chosen again when the next chase starts.
            picker->setEnabled(false);
            showAll(picker->randomLocation, false);
        }
}

void GameManager::RescueMissionSettings() {
    if (kRescueMission >= int(allMissions.size())) return;
    const Ref<SceneObject>& root = allMissions[size_t(kRescueMission)].mission;
    auto* start = root ? root->componentInChildren<ActivateTheCar>(true) : nullptr;
    // ActivateTheCar holds the references to both cars, the marker and the picker, so without it
    // there is nothing to reset.
    if (!start) return;
    parkCar(start->activatePlayerCar.get(), kRescuedCarPosition, kRescuedCarEuler);
    parkCar(start->activateEnemyCar.get(), kEnemyCarPosition, kEnemyCarEuler);
    SceneObject* rescued = start->activatePlayerCar.get();
    // The pose lookup reads a picker on the object it is given, so the picker's own object takes
    // precedence over the rescued car.
    if (SelectRandomMissionLocation* picker = start->randomLocation.get()) rescued = &picker->object();
    carMissionResetPose(kRescueMission, rescued);
    // A restart during the rescue waits at the start marker again, with full health.
    show(start->pickDestination, true);
    show(start->canvas, false);
    if (SelectRandomMissionLocation* picker = start->randomLocation.get()) {
        picker->setEnabled(false);
        showAll(picker->randomLocation, false);
    }
    // A component that is running is switched off and on to make it start over; one that is off
    // stays off, so the restart does not wake the enemy early.
    if (SceneObject* enemy = start->activateEnemyCar.get())
        for (Component* c : {static_cast<Component*>(enemy->component<HittingOtherCar>()),
                             static_cast<Component*>(enemy->component<KillEnemyScript>())})
            if (c && c->isActiveAndEnabled()) {
                c->setEnabled(false);
                c->setEnabled(true);
            }
}

// There is no layout to choose here: the first pose is used, and a missing position or rotation
// leaves the previous value.
void GameManager::HeliCopterMissionSettings() {
    show(heliActivator, true);
    Missions* m = currentMission();
    if (m && !m->bikeResetPosition.empty()) {
        bikeResetPosition = m->bikeResetPosition[0];
        if (!m->bikeResetRotation.empty()) bikeResetRotaiton = m->bikeResetRotation[0];
    }
}

namespace {

// Hides every checkpoint under `root` that is live, so only a chain's first shows after a reset.
void hideCheckpoints(SceneObject& root) {
    for (DetectCheckPoint* d : root.componentsInChildren<DetectCheckPoint>()) d->object().setActive(false);
}

// Back to the first checkpoint: shown, the counter at "0 /N". A chain that hid
// itself at its finish is shown again, which arms it the same way.
void restartChain(CollectCheckpoints& chain) {
    // The index is zeroed before the chain is switched on, so code that runs on enabling already
    // sees the start of the chain.
    chain.nextCheckpoint = 0;
    chain.object().setActive(true);
    chain.showCheckPoint(0);
    chain.ShowCheckPointsCount();
}

}  // namespace

void GameManager::MultiCheckpointsSetting() {
    SceneObject* root = currentMissionObject().get();
    if (!root) return;
    std::vector<CollectCheckpoints*> chains = root->componentsInChildren<CollectCheckpoints>();
    // Every chain is hidden before the first is restarted; in a single loop, hiding a chain nested
    // in an earlier one could take away a checkpoint just shown.
    for (CollectCheckpoints* c : chains) hideCheckpoints(c->object());
    for (CollectCheckpoints* c : chains) restartChain(*c);
}

// Resets missions 8 to 15. Chains, reset flags and collected marks are gathered from the root's
// direct children, while the hiding step searches the whole mission.
void GameManager::CheckpointsSetting() {
    SceneObject* root = currentMissionObject().get();
    if (!root) return;
    if (auto* helper = root->component<MissionHelperScript>()) helper->ResetLevel();
    std::vector<CollectCheckpoints*> chains;
    std::vector<DetectCheckPoint*> checkpoints;
    for (Transform* t : root->transform().children()) {
        SceneObject& child = t->object();
        if (auto* c = child.component<CollectCheckpoints>()) chains.push_back(c);
        // A reset checkpoint reached in the last run must not count as reached in this one.
        if (auto* r = child.component<ResetCheckPointScript>()) r->HasPlayerReached = false;
        if (auto* d = child.component<DetectCheckPoint>()) checkpoints.push_back(d);
    }
    // Only the checkpoints: reset checkpoints and traps stay armed for the new run.
    hideCheckpoints(*root);
    // This must follow the hiding step, which would otherwise remove the first checkpoint that
    // restartChain shows.
    for (CollectCheckpoints* c : chains) restartChain(*c);
    for (DetectCheckPoint* d : checkpoints) d->isCollect = false;
}

// ---------------------------------------------------------------- speed capture

void GameManager::TurnOnSpeedCaptureCam() {
    if (speedCaptureRunning_) return;
    // Set before the routine's first wait, so another trigger during that 0.2 seconds cannot start
    // a second capture.
    speedCaptureRunning_ = true;
    startRoutine(speedCapture());
}

Routine GameManager::speedCapture() {
    // Real seconds do not depend on the time scale, which is set to 0 just after this wait.
    co_await wait::realSeconds(0.2f);
    AudioListener::setPause(true);
    Time::setTimeScale(0);
    BikeCamera* follow = bikeCam.get();
    // The follow camera's settings are handed to the bike's rig as a model, so they are read
    // before that camera's object is switched off.
    const Camera* like = follow ? follow->object().component<Camera>() : nullptr;
    if (BikeControl* bike = currentBikeControl.get())
        if (auto* rig = bike->object().component<SpeedCaptureCamera>()) rig->TurnOnSpeedCaptureCam(like);
    if (follow) follow->object().setActive(false);
}

// Reached through the speedCaptureAnimationDone hook, so the bike code needs no direct link to the
// HUD.
void GameManager::OnSpeedCaptureCamAnimationComplete() {
    if (RideHud* h = hud()) h->OnEnableSpeedCapturePanel();
}

// Takes the capture down in order: panel, rig, then the follow camera back on. The running flag
// falls last, and only then can TurnOnSpeedCaptureCam start another capture.
void GameManager::TurnOffSpeedCaptureCam() {
    if (RideHud* h = hud()) h->OnDisableSpeedCapturePanel();
    if (BikeControl* bike = currentBikeControl.get())
        if (auto* rig = bike->object().component<SpeedCaptureCamera>()) rig->TurnOffSpeedCaptureCam();
    if (BikeCamera* cam = bikeCam.get()) cam->object().setActive(true);
    speedCaptureRunning_ = false;
}
