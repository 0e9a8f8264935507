#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "gameplay/Missions.h"

namespace qf {
class AudioClip;
class AudioSource;
class BikeCamera;
class BikeControl;
class UiImage;
class TrafficSystem;
}  // namespace qf
class CountDownTimerScript;

// The controller of the gameplay scene: reads the chosen mode and level, sets the
// camera budget by quality, spawns the bike and wires camera and traffic to it,
// builds the level or opens the city, and shows the controls the mode needs.
class GameManager : public qf::Component {
public:
    static inline qf::Ref<GameManager> instance;

    // Scene data.
    std::vector<qf::Template> bikes;
    qf::Ref<qf::BikeCamera> bikeCam;
    qf::Ref<CountDownTimerScript> timer;
    int coinsReward = 0;
    int randomPanel = 0;
    std::vector<Missions> allMissions;
    int randomMission = 0;
    qf::Vec3 bikeResetPosition{0.0f};
    qf::Vec3 bikeResetRotaiton{0.0f};
    qf::Ref<qf::SceneObject> bossCar, heli, heliActivator;
    bool isEnableViaButton = false;
    bool missionInProgress = false;
    qf::Ref<qf::SceneObject> city;
    qf::Ref<qf::AudioSource> gamePlaySoundSource;
    std::shared_ptr<const qf::AudioClip> soundEffect;
    std::shared_ptr<const qf::AudioClip> ButtonSound;
    qf::Ref<qf::SceneObject> traffic, trafficHolder;
    std::vector<qf::Template> AllParkingLevels, AllImpossibleTrackLevels;
    // What a mission marker shows of each level without building it: the level
    // templates are builders, so their descriptions are read from the layouts.
    struct LevelSummary {
        float LevelTime = 0;
        float MaxLevelReward = 0;
    };
    std::vector<LevelSummary> parkingLevelInfo, impossibleTrackLevelInfo;
    std::vector<qf::Ref<qf::SceneObject>> SmallObjects;
    qf::Ref<qf::SceneObject> EnvironmentDetailOnActiveObject, EnvironmentDetailOffActiveObject;
    qf::Ref<qf::SceneObject> LowActiveObject, MediumActiveObject, HighActiveObject;
    qf::Ref<qf::AudioSource> PoliceSiren;
    std::vector<std::shared_ptr<const qf::AudioClip>> Siren;
    std::vector<qf::Ref<qf::UiImage>> SirenbuttonImage;
    qf::Sprite sirenbuttonspritesimple, sirenbuttonspriteselected;
    qf::Ref<qf::SceneObject> ParkingLevelsParent, ImpossibleTracksParent;
    qf::Ref<qf::SceneObject> CareerModeMissions;
    qf::Template RewardCollectParticle, SpeedCheckParticle, WaterParticle, ImposibleStuntDeathParticle,
        ParkCheckParticle;
    std::vector<qf::Ref<qf::SceneObject>> BikeSpawnLocation;
    std::vector<qf::Ref<qf::SceneObject>> Stunts;

    // Runtime.
    qf::Ref<qf::SceneObject> currentLevel;
    qf::Ref<qf::SceneObject> currentLevelPlayerPos;
    qf::Ref<qf::BikeControl> currentBikeControl;

    // Class-wide, kept across reloads of the scene.
    static inline bool isCareerMode = false;
    static inline int levelCompleteReward = 0;
    static inline int speedCaptureReward = 0;
    static inline int currentLevelNum = 0;
    static inline int FailedLevelCount = 0;
    static inline int PreviousLevel = 0;

    void onWake() override;
    void onFirstFrame() override;
    void onDestroy() override;

    void SetBikeTarget();
    void SirenButton();
    void QualityLevel(int levelNo);
    void EnvironmentDetail(bool isOn);
    void UIButtonSound();
    void PlaySoundOnShot();

    // Missions.
    void EnableViaButton();
    void AcceptMission();
    void CancelMission();
    void RestartMission();
    // The boss car's start, and the rescue's two cars', where each restart puts them.
    static constexpr qf::Vec3 kBossCarPosition{238.55f, 0.623f, -99.52f}, kBossCarEuler{0, 90, 0};
    static constexpr qf::Vec3 kRescuedCarPosition{124.82f, 0.49f, -372.17f}, kRescuedCarEuler{0, 90, 0};
    static constexpr qf::Vec3 kEnemyCarPosition{130.55f, 0.49f, -347.64f}, kEnemyCarEuler{0, 180, 0};
    static constexpr int kBossMission = 5, kRescueMission = 6;
    void GiveProtocolToBossCarSettings();
    void RescueMissionSettings();
    void HeliCopterMissionSettings();
    void MultiCheckpointsSetting();
    void CheckpointsSetting();
    void OnEnableBossCar(qf::SceneObject& o) { bossCar = o; }
    void OnEnableHeliCopter(qf::SceneObject& o) { heli = o; }
    void OnEnableHeliActivator(qf::SceneObject& o) { heliActivator = o; }
    // The mission object of the current mission, or empty.
    qf::Ref<qf::SceneObject> currentMissionObject() const;
    Missions* currentMission();

    // Speed capture: a trap's pass starts it, the bike's rig films, the HUD's flash ends it.
    void TurnOnSpeedCaptureCam();
    void OnSpeedCaptureCamAnimationComplete();
    void TurnOffSpeedCaptureCam();
    bool speedCaptureRunning() const { return speedCaptureRunning_; }

    // The two-step start: set-up this frame, the mode's ride after the frame ends.
    qf::Routine startUp();

private:
    void startMode();
    void carMissionResetPose(int mission, qf::SceneObject* car);
    void startLevel(const std::vector<qf::Template>& levels, int count, qf::SceneObject* parent, bool keepPlayerPos);
    void showStunts(bool on);
    void startTimer(float seconds);
    void showTraffic(bool on);
    qf::Routine speedCapture();
    bool speedCaptureRunning_ = false;
};
