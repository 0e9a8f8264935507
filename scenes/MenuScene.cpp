/*
 * Puts together the garage menu: a lit room with a turntable, a circling camera, the controllers
 * and music, then the bikes and the panels. The room and the controllers are made at once, while
 * the bike templates and the canvas are queued with buildLater. BikeHandler holds two lists filled
 * in catalogue order, the figures straight away and the models in later steps, so one index means
 * the same bike in both. The canvas step is queued last because it is handed the controller, the
 * handler and the music that the earlier parts set up.
 */
#include "scenes/MenuScene.h"
#include "scenes/MedalTable.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bike/BikeControl.h"
#include "models/BikeBuilder.h"
#include "data/BikeCatalog.h"
#include "screens/RewardPanels.h"
#include "screens/UiStyle.h"
#include "screens/PromoBanners.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "gameplay/GameManager.h"
#include "ui/AnalyticsEvents.h"
#include "ui/AutoDisable.h"
#include "ui/BikeHandler.h"
#include "services/MobilePushNotificationManager.h"
#include "ui/GarageUI.h"
#include "ui/MissionButton.h"
#include "ui/SettingsPanel.h"

#include "screens/MenuPanels.h"

namespace qf::content {
namespace {

const Color kAccent = style::kAccent;

// ---------------------------------------------------------------- 3D showroom

// The showroom camera circles the bike on show, slowly, and keeps looking at it.
class ShowroomOrbit : public Component {
public:
    Vec3 centre{0, 0.95f, 0};  // looked at a little above the bike, so it sits below the title
    // The height is added to centre, so the camera rides at y = 0.95 + 1.9 = 2.85. The radius has
    // to stay inside the room, whose side walls stand at x = -9 and 9 and whose back wall stands
    // at z = -7.
    float radius = 4.6f, height = 1.9f, degreesPerSecond = 9;

    void onFrame() override {
        // Unscaled time keeps the camera moving when the time scale is 0.
        angle_ += degreesPerSecond * Time::unscaledDeltaTime();
        // The 35 degrees set the opening view: at angle 0 the camera stands about 2.6 along x and
        // 3.8 along z from the centre, on the side away from the back wall.
        const float a = (angle_ + 35) * math::kDeg2Rad;
        transform().setPosition(centre + Vec3(std::sin(a) * radius, height, std::cos(a) * radius));
        transform().lookAt(centre);
    }

private:
    float angle_ = 0;
};

// The turntable under the bike turns the other way.
class Turntable : public Component {
public:
    // With the camera going round at 9 degrees a second, the two motions add up to 15, so the
    // viewer sees the bike from all round in about 24 seconds.
    float degreesPerSecond = -6;
    void onFrame() override {
        angle_ += degreesPerSecond * Time::unscaledDeltaTime();
        transform().setLocalRotation(math::euler(0, angle_, 0));
    }

private:
    float angle_ = 0;
};

// Effects that burst each time they are shown.
class BurstOnShow : public Component {
public:
    // Runs whenever the object becomes active, so showing an effect is enough to fire it. The
    // systems are stopped before they are played, so that a burst still under way starts afresh.
    // To fire again, the object must be hidden and shown once more.
    void onEnable() override {
        for (ParticleSystem* p : object().componentsInChildren<ParticleSystem>()) {
            p->stop(true);
            p->play();
        }
    }
};


// The position is relative to the parent. The renderer is returned so that the caller can go on to
// change its material, as the stripes and the plinth ring do for their glow.
MeshRenderer& shape(SceneObject& parent, const char* name, MeshPtr mesh, Vec3 pos, Color color) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(pos);
    return o.addComponent<MeshRenderer>(std::move(mesh), Material::colored(color));
}

// For the directional light, pos serves to give the direction towards lookAt: from (0, 8, 0) to
// (0.3, 0, 0.2) it shines almost straight down. The angle is in degrees and matters for spot
// lights.
Light& light(SceneObject& parent, const char* name, LightType type, Vec3 pos, Vec3 lookAt, Color c, float intensity,
             float range, float angle = 40) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(pos);
    o.transform().lookAt(lookAt);
    Light& l = o.addComponent<Light>();
    l.type = type;
    l.color = c;
    l.intensity = intensity;
    l.range = range;
    l.spotAngle = angle;
    return l;
}

// Makes a hidden one-shot burst, which the caller fires by activating the returned object.
// BurstOnShow sits on that outer object and finds the emitter among its children, so the emitter
// must stay below it.
SceneObject& effect(SceneObject& parent, const char* name, Color colour, float speed, float rate) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<BurstOnShow>();
    SceneObject& emitter = createObject("Burst", &o);
    emitter.transform().setLocalRotation(math::euler(-90, 0, 0));
    auto& ps = emitter.addComponent<ParticleSystem>();
    ps.startColor = colour;
    ps.startSpeed = speed;
    ps.startSize = 0.12f;
    ps.endSize = 0.3f;
    ps.startLifetime = 1.1f;
    ps.gravityModifier = 0.35f;
    ps.coneAngle = 55;
    ps.shapeRadius = 0.9f;
    // At this rate for 0.35 seconds, the spawn effect emits about 500 * 0.35 = 175 particles and
    // the upgrade effect 700 * 0.35 = 245. Both stay below the limit of 300; a higher rate or a
    // longer duration may need a higher limit.
    ps.emissionRate = rate;
    ps.looping = false;
    ps.duration = 0.35f;
    ps.playOnAwake = false;
    ps.maxParticles = 300;
    ps.material = Material::blended(BlendMode::Additive, true);
    o.setActive(false);
    return o;
}

// A display copy of a bike: the catalogue model with its rider seated, without
// physics, sounds or controller.
Template displayModel(const BikeEntry& entry, const std::vector<SurfaceEntry>& surfaces) {
    // The entry and the surfaces are captured by value, so the template can be called at any later
    // time without the caller's arguments. Nothing is built until then, and each call builds a
    // display bike.
    return [entry, surfaces]() -> SceneObject& { return BikeBuilder::buildDisplay(entry, surfaces); };
}

// Handles to the parts of the room that the garage controller and the bike handler need after it
// is built.
struct Showroom {
    Ref<SceneObject> root, turntable, spawnEffect, upgradeEffect;
};

Showroom buildShowroom() {
    // The settings belong to the renderer module, not to the scene, and are skipped when there is
    // no renderer; the objects are built either way.
    if (Renderer* r = Engine::current().module<Renderer>()) {
        RenderSettings& rs = r->settings();
        rs.fog = true;
        rs.fogColor = Color(0.05f, 0.055f, 0.07f);
        rs.fogStart = 9;
        rs.fogDensity = 1;
        rs.ambient = Color(0.22f, 0.23f, 0.28f);
        rs.sun = {};
    }
    Showroom s;
    SceneObject& root = createObject("Garage");
    s.root = root;
    shape(root, "Floor", Mesh::plane(30, 30, 6), Vec3(0, 0, 0), Color(0.2f, 0.21f, 0.24f));
    shape(root, "Back Wall", Mesh::box(Vec3(30, 8, 0.4f)), Vec3(0, 4, -7), Color(0.32f, 0.33f, 0.37f));
    shape(root, "Left Wall", Mesh::box(Vec3(0.4f, 8, 30)), Vec3(-9, 4, 0), Color(0.28f, 0.29f, 0.33f));
    shape(root, "Right Wall", Mesh::box(Vec3(0.4f, 8, 30)), Vec3(9, 4, 0), Color(0.28f, 0.29f, 0.33f));
    // Five stripes at x = -6.4 to 6.4, each 2.6 wide on a step of 3.2, leave gaps of 0.6. The
    // wall's front face is at z = -6.8, and the stripes reach to -6.755, just proud of it; moved
    // further back, they would vanish into the wall.
    for (int i = -2; i <= 2; ++i)
        shape(root, "Wall Stripe", Mesh::box(Vec3(2.6f, 0.12f, 0.05f)), Vec3(float(i) * 3.2f, 2.2f, -6.78f), kAccent)
            .material.emission = Color(0.5f, 0.3f, 0.05f);
    shape(root, "Plinth", Mesh::cylinder(2.2f, 0.18f, 48), Vec3(0, 0.09f, 0), Color(0.12f, 0.12f, 0.14f));
    // The ring is 0.05 wider than the plinth and lower, so it shows as a glowing lip round the
    // foot.
    MeshRenderer& ring = shape(root, "Plinth Ring", Mesh::cylinder(2.25f, 0.06f, 48), Vec3(0, 0.03f, 0), kAccent);
    ring.material.emission = Color(0.6f, 0.35f, 0.05f);
    SceneObject& table = createObject("Turntable", &root);
    // The plinth's top is at y = 0.18, so the table's origin lies 0.01 above it. A change to the
    // plinth's height has to be carried over here.
    table.transform().setLocalPosition(Vec3(0, 0.19f, 0));
    table.addComponent<Turntable>();
    s.turntable = table;
    // Tool chests and a tyre stack along the walls.
    shape(root, "Tool Chest", Mesh::box(Vec3(1.6f, 1.1f, 0.7f)), Vec3(-6.5f, 0.55f, -6), Color(0.75f, 0.12f, 0.1f));
    // The upper chest rests on the lower one: its underside is at 1.45 - 0.35 = 1.1, the height of
    // the lower box. Their backs line up at z = -6.35.
    shape(root, "Tool Chest Top", Mesh::box(Vec3(1.6f, 0.7f, 0.6f)), Vec3(-6.5f, 1.45f, -6.05f), Color(0.6f, 0.1f, 0.08f));
    // The tyres are 0.22 thick on a step of 0.23, which leaves a thin gap between them.
    for (int i = 0; i < 4; ++i)
        shape(root, "Tyre", Mesh::cylinder(0.42f, 0.22f, 24), Vec3(6.4f, 0.11f + float(i) * 0.23f, -5.8f),
              Color(0.06f, 0.06f, 0.07f));

    light(root, "Key Light", LightType::Spot, Vec3(2.5f, 5.5f, 3.5f), Vec3(0, 0.5f, 0), Color(1, 0.95f, 0.86f), 3.2f, 16, 50);
    light(root, "Rim Light", LightType::Spot, Vec3(-3, 4.5f, -4), Vec3(0, 0.7f, 0), Color(0.55f, 0.7f, 1), 2.4f, 14, 45);
    light(root, "Fill Light", LightType::Point, Vec3(-3.5f, 2.5f, 3), Vec3(0.0f), Color(0.9f, 0.8f, 0.7f), 1.2f, 10);
    light(root, "Ceiling", LightType::Directional, Vec3(0, 8, 0), Vec3(0.3f, 0, 0.2f), Color(0.8f, 0.82f, 0.9f), 0.35f, 0);

    s.spawnEffect = effect(root, "BikeSpawnParticle", Color(0.4f, 0.75f, 1, 1), 2.5f, 500);
    s.upgradeEffect = effect(root, "BikeUpgradeParticle", Color(1, 0.8f, 0.25f, 1), 4, 700);

    SceneObject& camObject = createObject("Main Camera");
    camObject.tag = "MainCamera";
    Camera& cam = camObject.addComponent<Camera>();
    cam.fieldOfView = 45;
    cam.farClip = 60;
    cam.clearColor = Color(0.05f, 0.055f, 0.07f);
    cam.postProcessing = false;
    camObject.addComponent<AudioListener>();
    camObject.addComponent<ShowroomOrbit>();
    return s;
}

}  // namespace

// Built in parts (one a frame when loaded behind a loading screen): the showroom and
// the controllers, the bikes on display a few at a time, then the menu's panels.
void buildMenuScene(Scene& scene) {
    installMedalTable();
    const BikeCatalog& catalog = BikeCatalog::standard();
    Showroom room = buildShowroom();

    SceneObject& controller = createObject("GarageUI");
    GarageUI& g = controller.addComponent<GarageUI>();
    g.garage = room.root;
    g.BikeSpawnParticle = room.spawnEffect;
    g.BikeUpgradeParticle = room.upgradeEffect;
    g.moreGamesUrl = moreGamesUrl();
    AudioSource& sfx = controller.addComponent<AudioSource>();
    sfx.setPlayOnWake(false);
    g.sfxSource = sfx;
    g.ButtonClip = ClipLibrary::get("buttonClick");

    SceneObject& musicObject = createObject("Menu Music", &controller);
    AudioSource& music = musicObject.addComponent<AudioSource>();
    music.setClip(ClipLibrary::get("menuMusic"));
    music.setLoop(true);
    music.setPlayOnWake(true);

    // The daily reward and the wheel schedule their reminders through it.
    createObject("Notifications").addComponent<MobilePushNotificationManager>();

    SceneObject& handlerObject = createObject("BikeHandler");
    BikeHandler& handler = handlerObject.addComponent<BikeHandler>();
    handler.showroom = room.turntable;
    // The figures go in for the whole catalogue now, before any model is queued, and in the same
    // order as the models below.
    for (const BikeEntry& e : catalog.bikes()) {
        BikeHandler::Bike b;
        b.bikeEngineValue = e.garage.engine;
        b.bikeBrakeValue = e.garage.brake;
        b.bikeFuelValue = e.garage.fuel;
        b.bikePrice = e.garage.price;
        b.videosCount = e.garage.videosCount;
        handler.allBikes.push_back(b);
    }
    // The queued steps can run after this function has returned, so they hold Ref handles instead
    // of references to its locals. The catalogue is captured by reference because it is the object
    // standard() returned, not a copy made here.
    Ref<BikeHandler> handlerRef(handler);
    // Eight bikes, for example, would make three steps: 0 to 2, 3 to 5, and 6 to 7, where std::min
    // cuts the last one short.
    constexpr size_t kBikesAPart = 3;
    for (size_t first = 0; first < catalog.size(); first += kBikesAPart)
        scene.buildLater([handlerRef, first, &catalog] {
            BikeHandler& h = *handlerRef;
            for (size_t i = first; i < std::min(first + kBikesAPart, catalog.size()); ++i)
                h.AllBikesObject.push_back(displayModel(catalog.bike(i), catalog.surfaces()));
        });
    Ref<GarageUI> ui(g);
    Ref<AudioSource> musicRef(music);
    // Must stay behind the bike steps in the queue, so that the handler's model list is filled
    // before the panels are built from it.
    scene.buildLater([ui, handlerRef, musicRef, &catalog] { buildMenuCanvas(*ui, *handlerRef, catalog, *musicRef); });
}

}  // namespace qf::content
