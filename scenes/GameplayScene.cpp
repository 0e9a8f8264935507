/*
 * Assembles the riding scene from a city built at once and three deferred parts that add the
 * camera, the game manager and the HUD. A shared build record carries the city's handles and the
 * pointers made by one part on to the next, so the parts must run in the order they are queued.
 * The options and the autopilot's name are kept in process-wide statics and read during the build:
 * traffic at the start, fuel and autopilot in the last part. Set them before building and leave
 * them alone until the last part has run.
 */
#include "scenes/GameplayScene.h"
#include "scenes/MedalTable.h"

#include <memory>
#include "screens/Radar.h"
#include "models/GhostRide.h"

#include "bike/BikeCamera.h"
#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "bots/CityAutopilot.h"
#include "world/CityBuilder.h"
#include "world/CityMarkers.h"
#include "screens/GameplayHud.h"
#include "screens/HudControls.h"
#include "world/LevelBuilder.h"
#include "missions/MissionCatalog.h"
#include "models/ShadowGroundProbe.h"
#include "world/SpeedTraps.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/DynamicMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "gameplay/GameManager.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"
#include "ui/IsHighEnd.h"
#include "ui/SettingsPanel.h"

namespace qf::content {
namespace {

// A function-local static is created on first use and lasts for the whole run, so a setting stays
// in force for later builds until it is replaced.
GameplaySceneOptions& options() {
    static GameplaySceneOptions o;
    return o;
}

// The controller empties SmallObjects when it wakes; the city's optional scenery
// signs up again right after, as each detail-switched object would on its own.
class SmallObjectsSignUp : public Component {
public:
    // Filled in by the builder. As these are handles, objects destroyed before the wake are passed
    // over.
    std::vector<Ref<SceneObject>> scenery;

    void onWake() override {
        // Looks for the manager on its own object, so this component has to be added to the same
        // object. Without a manager it does nothing.
        GameManager* gm = object().component<GameManager>();
        if (!gm) return;
        // Replaces the manager's list as a whole, so it has to run after the manager's own wake;
        // the other way round the list would be emptied again. Scenery without an IsHighEnd
        // component is listed too, but has no quality to set.
        gm->SmallObjects = scenery;
        for (auto& s : scenery)
            if (SceneObject* o = s.get())
                if (auto* d = o->component<IsHighEnd>()) d->SetQuality(detailOn());
    }

    static bool detailOn() {
        // A fresh profile has no detail choice yet: scenery stays on.
        KeyValueStore& store = Engine::current().store();
        // The key is tested first so that a missing choice counts as on; once a choice is stored,
        // that choice decides.
        return !store.hasKey("IsHighEnd") || GarageUI::IsHighEnd();
    }
};

// The mesh and Skidmarks share one object, and Skidmarkss gets another. The near-black tint makes
// the marks dark, while vertex colours with transparent blending let their strength vary along the
// strip.
void skidmarks() {
    SceneObject& marks = createObject("Skidmarks");
    DynamicMesh& mesh = marks.addComponent<DynamicMesh>();
    mesh.material.vertexColors = true;
    mesh.material.blend = BlendMode::Transparent;
    mesh.material.color = Color(0.05f, 0.05f, 0.05f, 1);
    marks.addComponent<Skidmarks>();
    createObject("Skidmark Attacher").addComponent<Skidmarkss>();
}

std::string& autopilot() {
    static std::string name;
    return name;
}

}  // namespace

// Replaces the whole record, so a field left at its default is reset too: passing only traffic =
// false also puts fuel back to -1.
void setGameplaySceneOptions(const GameplaySceneOptions& o) { options() = o; }
void setGameplayAutopilot(const std::string& name) { autopilot() = name; }
const GameplaySceneOptions& gameplaySceneOptions() { return options(); }

// Built in parts (one a frame when loaded behind the loading screen): the city, then
// the camera and the game manager with its bikes and missions, then the HUD.
void buildGameplayScene(Scene& scene) {
    // What one part leaves for the next. A pointer is null until its part has run, and the record
    // does not own what it points at.
    struct Build {
        CityParts city;
        BikeCamera* rig = nullptr;
        SceneObject* camObject = nullptr;
        GameManager* gm = nullptr;
    };
    // Shared because the deferred parts may run frames after this function has returned; the last
    // one to be dropped frees the record.
    auto b = std::make_shared<Build>();

    installMedalTable();
    CityOptions cityOptions;
    cityOptions.traffic = options().traffic;
    // Uses the same rule as SmallObjectsSignUp, so the city is built for the detail level that is
    // applied again on waking.
    cityOptions.detail = SmallObjectsSignUp::detailOn();
    b->city = CityBuilder::build(createObject("City"), cityOptions);
    CityParts& city = b->city;
    // Only free ride opens the city to traffic.
    if (SceneObject* t = city.traffic.get()) t->setActive(false);

    scene.buildLater([b] {
        CityParts& city = b->city;
        // Without a career missions object there is nothing to hang markers on, so that step is
        // skipped; the speed traps are built regardless.
        if (SceneObject* missions = city.careerModeMissions.get()) buildCityMarkers(*city.root, *missions);
        buildSpeedTraps(*city.root);
        installShadowGroundProbe();
        skidmarks();

        SceneObject& camObject = createObject("Main Camera");
        camObject.tag = "MainCamera";
        camObject.transform().setPosition(Vec3(0, 3, -6));
        Camera& camera = camObject.addComponent<Camera>();
        camera.farClip = 1000;
        // Matches the city's sky, so whatever lies beyond the far clip of 1000 gives way to the
        // same colour.
        camera.clearColor = city.skyColor;
        camObject.addComponent<AudioListener>();
        BikeCamera& rig = camObject.addComponent<BikeCamera>();
        // Buildings and props stand on the default layer; the bike and the water do not.
        rig.lineOfSightMask = Layers::bit(Layers::kDefault);
        // Passed on to the next two parts, which dereference the rig without a check; this part
        // therefore has to run before them.
        b->rig = &rig;
        b->camObject = &camObject;
    });

    scene.buildLater([b] {
        CityParts& city = b->city;
        BikeCamera& rig = *b->rig;
        SceneObject& gmObject = createObject("GameManager");
        GameManager& gm = gmObject.addComponent<GameManager>();
        b->gm = &gm;
        gm.bikes = BikeBuilder::templates(BikeCatalog::standard());
        gm.bikeCam = rig;
        gm.city = city.root;
        gm.traffic = city.traffic;
        gm.ParkingLevelsParent = city.parkingLevelsParent;
        // Stunt tracks float without the city, so their parent must not hide with it,
        // nor the sun that lights them.
        if (SceneObject* tracks = city.impossibleTracksParent.get()) tracks->transform().setParent(nullptr, true);
        if (SceneObject* sun = city.sun.get()) sun->transform().setParent(nullptr, true);
        gm.ImpossibleTracksParent = city.impossibleTracksParent;
        gm.AllParkingLevels = parkingLevelTemplates();
        gm.AllImpossibleTrackLevels = stuntLevelTemplates();
        // Layout set 1 is parking and set 2 the stunt tracks. Entries go in by layout order, so a
        // level's index here is its index in the layouts. The braces fill by position: time first,
        // then reward.
        for (const LevelLayout& L : LevelBuilder::layouts(1)) gm.parkingLevelInfo.push_back({L.levelTime, L.maxLevelReward});
        for (const LevelLayout& L : LevelBuilder::layouts(2)) gm.impossibleTrackLevelInfo.push_back({L.levelTime, L.maxLevelReward});
        // Unlike the stunt tracks, the missions stay under the city root and are hidden along with
        // it.
        gm.allMissions = MissionCatalog::build(createObject("Missions", city.root.get()));
        gm.CareerModeMissions = city.careerModeMissions;
        gm.BikeSpawnLocation = city.spawnPoints;
        gm.Stunts = city.stunts;
        gm.RewardCollectParticle = city.rewardCollectParticle;
        gm.SpeedCheckParticle = city.speedCheckParticle;
        gm.WaterParticle = city.waterParticle;
        gm.ImposibleStuntDeathParticle = city.imposibleStuntDeathParticle;
        gm.ParkCheckParticle = city.parkCheckParticle;
        gm.Siren = city.sirens;
        // Fallback for a city that brings no sirens of its own. Clips the library lacks are left
        // out, so the list may hold two, one or none.
        if (gm.Siren.empty())
            for (const char* n : {"sirenWail", "sirenYelp"})
                if (AudioClipPtr c = ClipLibrary::get(n)) gm.Siren.push_back(c);
        gm.sirenbuttonspritesimple = city.sirenSpriteSimple;
        gm.sirenbuttonspriteselected = city.sirenSpriteSelected;
        gm.ButtonSound = ClipLibrary::get("buttonClick");
        gm.soundEffect = ClipLibrary::get("coinPickup");
        AudioSource& sounds = gmObject.addComponent<AudioSource>();
        // Keeps the source silent at scene start; it is there for sounds the manager plays later.
        sounds.setPlayOnWake(false);
        gm.gamePlaySoundSource = sounds;
        // The siren rides with the camera, so it is heard at one loudness wherever the bike goes.
        SceneObject& sirenObject = createObject("PoliceSiren", b->camObject);
        AudioSource& siren = sirenObject.addComponent<AudioSource>();
        siren.setPlayOnWake(false);
        // Loops because a siren has to sound until it is switched off, and like the source above
        // it does not start by itself.
        siren.setLoop(true);
        siren.setVolume(0.6f);
        gm.PoliceSiren = siren;
        // The list must be in place before the component wakes, as onWake reads it just once.
        gmObject.addComponent<SmallObjectsSignUp>().scenery = city.smallObjects;
    });

    scene.buildLater([b] {
        CityParts& city = b->city;
        BikeCamera& rig = *b->rig;
        GameManager& gm = *b->gm;
        HudControlsOptions hud;
        hud.leftLayout = true;
        hud.policeLights = true;
        hud.siren = [] {
            // Looks the manager up at each press rather than capturing it, so a press after it has
            // gone does nothing. The click callback works the same way.
            if (GameManager* g = GameManager::instance.get()) g->SirenButton();
        };
        hud.sirenSprite = city.sirenSpriteSimple;
        hud.click = [] {
            if (GameManager* g = GameManager::instance.get()) g->UIButtonSound();
        };
        // Comes before the HUD because the HUD is built around this canvas, and the rig, the
        // manager and the settings panel all receive pieces of the result.
        HudControlsParts parts = HudControls::build(rig, hud);
        rig.BikeUI = parts.gauges;
        gm.SirenbuttonImage = parts.sirenButtonImages;
        HudControls::addKeyboardPedals(createObject("Key Pedals"), rig);

        CanvasManager& canvas = buildGameplayHud({parts.canvas});
        // Only a HUD that contains a radar receives the road data.
        if (auto* radar = canvas.object().componentInChildren<Radar>(true)) radar->roads = city.roads;
        createObject("Ghost Ride").addComponent<GhostRide>().liveText = canvas.GhostLiveText;
        canvas.rightControls = parts.rightControls;
        canvas.leftControls = parts.leftControls;
        // The settings panel gets the same left and right groups as the canvas, so both act on the
        // same set of controls.
        if (SettingsPanel* s = canvas.settings.get()) {
            s->rightControls = parts.rightControls;
            s->leftControls = parts.leftControls;
        }
        canvas.HandBrakeButton = parts.handBrakeButtons;
        canvas.NitroButton = parts.nitroButtons;
        // The default of -1 leaves the gauge as built, while 0 is a real value and shows an empty
        // tank; 0.25 shows a quarter. The image is checked because the HUD may lack it.
        if (options().fuel >= 0 && canvas.fuelImageScale) canvas.fuelImageScale->setFillAmount(options().fuel);

        // A name that does not parse to a kind creates no autopilot object, which leaves the
        // riding to the player.
        if (auto kind = CityAutopilot::parse(autopilot()))
            createObject("Autopilot").addComponent<CityAutopilot>().kind = *kind;
    });
}

}  // namespace qf::content
