/*
 * Builds the three kinds of objective mission: collecting cash, defusing a bomb, and carrying a
 * money bag to a delivery point. parse reads the layouts according to their kind, and build
 * matches them with the mission roots and calls the one layout function for that kind. The layout
 * functions put trigger zones, props and light beacons together from small helpers and leave them
 * hidden. Panels belong to the shared mission HUD and are only referred to here. What has to close
 * when the mission ends is gathered in one list and given to a script on the root.
 */
#include "missions/ObjectiveMissions.h"

#include "data/BikeCatalog.h"
#include "data/JsonFields.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/BombDetection.h"
#include "gameplay/BombDiffuseScript.h"
#include "gameplay/BriefCaseRotation.h"
#include "gameplay/CollectCashScript.h"
#include "gameplay/CollectMoneyBag.h"
#include "gameplay/DelieverMoneyBag.h"
#include "gameplay/OnEnableDisableBombPlant.h"
#include "gameplay/OnEnableDisableCashBag.h"
#include "gameplay/OnEnableDisableCollectCashDeliever.h"
#include "gameplay/OnEnableDisableDestination.h"
#include "gameplay/SelectRandomMissionLocation.h"

namespace qf::content {
namespace {

using nlohmann::json;
using Shape = Mesh::Shape;

// The prefix "objectives: " is repeated by hand in build, which throws directly, so both kinds of
// error read alike.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ObjectiveMissions::Error("objectives: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

// ---- looks

SceneObject& piece(SceneObject& parent, const char* name, Shape shape, Vec3 at, Vec3 scale, const Material& m,
                   Vec3 euler = Vec3(0.0f)) {
    SceneObject& o = createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(math::euler(euler.x, euler.y, euler.z));
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(Mesh::shared(shape), m);
    return o;
}

// The glow is a share of the colour itself: 0 gives no light of its own, and 1.5, as on the bomb's
// lamp, makes the emission stronger than the base colour.
Material shiny(Color c, float glow) {
    Material m = Material::colored(c);
    m.emission = Color(c.r * glow, c.g * glow, c.b * glow);
    return m;
}

// A column of light over an objective, seen over the roofs and through the haze:
// a bright core in a softer sleeve, and a ring on the road round it.
void beacon(SceneObject& parent, Color c) {
    Material core = Material::blended(BlendMode::Transparent, true);
    core.color = Color(c.r, c.g, c.b, 0.55f);
    core.fog = false;
    piece(parent, "Beacon", Shape::Cylinder, Vec3(0, 40, 0), Vec3(1.2f, 40, 1.2f), core);
    Material sleeve = Material::blended(BlendMode::Additive, true);
    sleeve.color = Color(c.r, c.g, c.b, 0.3f);
    sleeve.fog = false;
    piece(parent, "BeaconGlow", Shape::Cylinder, Vec3(0, 40, 0), Vec3(3.5f, 40, 3.5f), sleeve);
    // Copied from the core, so the ring keeps its blending and its fog setting and differs only in
    // alpha.
    Material ring = core;
    ring.color.a = 0.6f;
    piece(parent, "BeaconRing", Shape::Cylinder, Vec3(0, 0.05f, 0), Vec3(6, 0.04f, 6), ring);
}

// A trigger the bike rides into, on the road at p; its children are placed from the road.
SceneObject& zone(const char* name, SceneObject& parent, Vec3 p, Vec3 size) {
    SceneObject& o = createObject(name, &parent);
    o.layer = Layers::kIgnoreRaycast;
    o.transform().setPosition(p);
    auto& volume = o.addComponent<BoxCollider>(size);
    // Lifts the box by half its height so that it rests on the road: a zone 4 high has its centre
    // at 2.
    volume.setCenter(Vec3(0, size.y * 0.5f, 0));
    volume.setTrigger(true);
    return o;
}

// A spinner whose local z points up, as the briefcase's turn is about its own z.
SceneObject& spinner(SceneObject& parent, float height, float speed) {
    SceneObject& s = createObject("Spinner", &parent);
    s.transform().setLocalPosition(Vec3(0, height, 0));
    // A turn of -90 degrees about x takes local z to world up and local y to world back. Parts
    // added to the spinner must be sized and placed in that frame.
    s.transform().setLocalRotation(math::euler(-90, 0, 0));
    s.addComponent<BriefCaseRotation>().speed = speed;
    return s;
}

void briefcase(SceneObject& at) {
    // In the spinner's frame: x across, y is the depth (world back), z is up.
    SceneObject& s = spinner(at, 1.3f, 120);
    // In this frame the case is 1.0 wide, 0.28 deep and 0.72 tall. Its top is at 0.36, so the
    // handle, centred at 0.42, sits just above it.
    piece(s, "Briefcase", Shape::Box, Vec3(0.0f), Vec3(1.0f, 0.28f, 0.72f), shiny(Color(0.42f, 0.26f, 0.12f), 0.25f));
    piece(s, "Handle", Shape::Box, Vec3(0, 0, 0.42f), Vec3(0.34f, 0.08f, 0.1f), shiny(Color(0.1f, 0.1f, 0.1f), 0));
    piece(s, "Clasp", Shape::Box, Vec3(0, 0.15f, 0.22f), Vec3(0.5f, 0.02f, 0.06f), shiny(Color(1, 0.85f, 0.3f), 0.6f));
}

void moneyBag(SceneObject& at) {
    SceneObject& s = spinner(at, 1.2f, 90);
    piece(s, "Bag", Shape::Sphere, Vec3(0.0f), Vec3(1.0f, 1.0f, 0.9f), shiny(Color(0.55f, 0.45f, 0.25f), 0.2f));
    // The 90 degree turn about x stands the cylinder along the spinner's z, which is up in the
    // world; without it the neck would lie on its side.
    piece(s, "Neck", Shape::Cylinder, Vec3(0, 0, 0.52f), Vec3(0.35f, 0.1f, 0.35f), shiny(Color(0.4f, 0.3f, 0.15f), 0.1f),
          Vec3(90, 0, 0));
    piece(s, "Mark", Shape::Box, Vec3(0, -0.47f, 0), Vec3(0.35f, 0.05f, 0.35f), shiny(Color(0.2f, 0.8f, 0.3f), 0.8f));
}

void bombLook(SceneObject& at) {
    // Fixed straight to the zone with no spinner, so y is up here, unlike in the two props above.
    // The three charges sit at x = -0.28, 0 and 0.28.
    piece(at, "BombCase", Shape::Box, Vec3(0, 0.35f, 0), Vec3(0.9f, 0.5f, 0.6f), shiny(Color(0.2f, 0.22f, 0.2f), 0));
    for (int i = 0; i < 3; ++i)
        piece(at, "Charge", Shape::Cylinder, Vec3(-0.28f + 0.28f * float(i), 0.35f, -0.36f), Vec3(0.2f, 0.24f, 0.2f),
              shiny(Color(0.75f, 0.45f, 0.2f), 0.1f));
    piece(at, "BombLight", Shape::Sphere, Vec3(0, 0.68f, 0), Vec3(0.2f), shiny(Color(1, 0.1f, 0.05f), 1.5f));
}

// ---- one layout of each kind

void cashLayout(SceneObject& layout, const ObjectiveLayout& L) {
    layout.addComponent<OnEnableDisableDestination>();
    layout.addComponent<OnEnableDisableCollectCashDeliever>();
    SceneObject& bag = createObject("CashBag", &layout);
    SceneObject& cash = zone("Cash", bag, L.cash, Vec3(7, 4, 5));
    cash.addComponent<CollectCashScript>().parentObj = bag;
    briefcase(cash);
    beacon(cash, Color(0.25f, 1, 0.35f));
    // Both levels are hidden separately, so the zone appears only once the bag and the cash have
    // both been switched on.
    bag.setActive(false);
    cash.setActive(false);
}

// The defusing panel comes from the HUD, so each bomb layout refers to the same one.
void bombLayout(SceneObject& layout, const ObjectiveLayout& L, const MissionHud& hud) {
    layout.addComponent<OnEnableDisableDestination>();
    SceneObject& bomb = zone("Bomb", layout, L.bomb, Vec3(16, 5, 16));
    bomb.addComponent<OnEnableDisableBombPlant>();
    bomb.addComponent<BombDetection>().bombDiffuseObject = hud.bombDiffusePanel;
    bombLook(bomb);
    beacon(bomb, Color(1, 0.2f, 0.1f));
    bomb.setActive(false);
}

void moneyBagLayout(SceneObject& layout, const ObjectiveLayout& L, const MissionHud& hud,
                    std::vector<Ref<SceneObject>>& opened) {
    layout.addComponent<OnEnableDisableDestination>();
    SceneObject& bag = zone("MoneyBag", layout, L.bag, Vec3(7, 4, 5));
    moneyBag(bag);
    beacon(bag, Color(1, 0.8f, 0.2f));
    // Made before the pick-up script is wired, because that script needs the delivery point as its
    // target.
    SceneObject& drop = zone("DeliveryPoint", layout, L.delivery, Vec3(9, 4, 7));
    drop.addComponent<DelieverMoneyBag>();
    piece(drop, "DropPad", Shape::Cylinder, Vec3(0, 0.06f, 0), Vec3(5, 0.05f, 5), shiny(Color(0.2f, 0.8f, 0.3f), 0.6f));
    beacon(drop, Color(0.2f, 1, 0.3f));
    auto& pick = bag.addComponent<CollectMoneyBag>();
    pick.bossDestination = drop;
    pick.descriptionImage = hud.deliveryHintPanel;
    // Both ends of the trip start hidden. Only the delivery point goes into the opened list, since
    // picking up the bag is what leads to it.
    bag.setActive(false);
    drop.setActive(false);
    opened.push_back(drop);
}

}  // namespace

// The kind is read before the layouts because it decides which fields a layout may have.
std::vector<ObjectiveMission> ObjectiveMissions::parse(const std::string& jsonText) {
    return parseContent<Error>(jsonText, fail, "file", [](const json& j) {
        Fields top(j, "", {"missions"});
        if (!top.has("missions")) fail("missions", "missing");
        std::vector<ObjectiveMission> out;
        top.each("missions", 16, [&](const json& mj, const std::string& where) {
            Fields f(mj, where, {"index", "kind", "diffuseTime", "layouts"});
            ObjectiveMission m;
            m.index = f.integer("index", 1, 15);
            m.kind = f.nonEmptyText("kind");
            // With other words ruled out here, the last else branch below can only mean moneyBag.
            if (m.kind != "cash" && m.kind != "bomb" && m.kind != "moneyBag")
                fail(f.at("kind"), "must be cash, bomb or moneyBag");
            // Read for every kind, though build uses it only for bombs.
            m.diffuseTime = f.number("diffuseTime", 4, 0.5f, 30);
            f.each("layouts", 8, [&](const json& lj, const std::string& at) {
                // Only the points of the mission's own kind are filled in; the others keep their
                // defaults.
                ObjectiveLayout L;
                if (m.kind == "cash") {
                    Fields l(lj, at, {"cash"});
                    L.cash = l.vec3("cash", {}, true);
                } else if (m.kind == "bomb") {
                    Fields l(lj, at, {"bomb"});
                    L.bomb = l.vec3("bomb", {}, true);
                } else {
                    Fields l(lj, at, {"bag", "delivery"});
                    L.bag = l.vec3("bag", {}, true);
                    L.delivery = l.vec3("delivery", {}, true);
                }
                m.layouts.push_back(L);
            });
            if (m.layouts.empty()) fail(f.at("layouts"), "needs at least one layout");
            out.push_back(std::move(m));
        });
        return out;
    });
}

const std::vector<ObjectiveMission>& ObjectiveMissions::standard() {
    // Read once, on the first call. A failed load leaves nothing behind, and the next call starts
    // over.
    static const std::vector<ObjectiveMission> all = loadContent<Error>(
        BikeCatalog::assetPath("missions/objectives.json"), "objectives",
        [](const std::string& text) { return parse(text); });
    return all;
}

// Unlike the checkpoint courses, an entry that does not fit the catalogue stops the build with an
// error instead of being skipped.
void ObjectiveMissions::build(std::vector<Missions>& missions, const MissionHud& hud,
                              const std::vector<ObjectiveMission>& objectives) {
    for (const ObjectiveMission& m : objectives) {
        const std::string where = "mission " + std::to_string(m.index);
        // Comes before the index is cast to size_t, where a negative number would turn into a huge
        // one.
        if (m.index < 0 || m.index >= int(missions.size())) throw Error("objectives: " + where + ": not in the catalogue");
        SceneObject* root = missions[size_t(m.index)].mission.get();
        if (!root) throw Error("objectives: " + where + ": has no root");
        // Pickers are built with one location per restart pose, so equal counts also keep index k
        // valid in the picker's list.
        if (missions[size_t(m.index)].bikeResetPosition.size() != m.layouts.size())
            throw Error("objectives: " + where + ": " + std::to_string(m.layouts.size()) + " layouts for " +
                        std::to_string(missions[size_t(m.index)].bikeResetPosition.size()) + " restart poses");
        auto* picker = root->component<SelectRandomMissionLocation>();
        std::vector<Ref<SceneObject>> layouts;
        if (picker) layouts = picker->randomLocation;
        else layouts.push_back(*root);
        // What a run opens along the way closes with the mission.
        std::vector<Ref<SceneObject>> opened;
        for (size_t k = 0; k < m.layouts.size(); ++k) {
            SceneObject& layout = *layouts[k];
            if (m.kind == "cash") cashLayout(layout, m.layouts[k]);
            else if (m.kind == "bomb") bombLayout(layout, m.layouts[k], hud);
            else moneyBagLayout(layout, m.layouts[k], hud, opened);
        }
        if (m.kind == "bomb") {
            // The picker is linked to the HUD's defusing script only for bombs. The time from the
            // file is then written to that script, if the HUD has one.
            if (picker) picker->BDS = hud.bombDiffuse;
            if (BombDiffuseScript* d = hud.bombDiffuse.get()) d->diffuseTime = m.diffuseTime;
            opened.push_back(hud.bombDiffusePanel);
        }
        if (m.kind == "moneyBag") opened.push_back(hud.deliveryHintPanel);
        // Added for every kind. A money-bag mission with 3 layouts lists 3 delivery points and the
        // hint panel; a cash mission gets an empty list.
        root->addComponent<OnEnableDisableCashBag>().obj = opened;
    }
}

}  // namespace qf::content
