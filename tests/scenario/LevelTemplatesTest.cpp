// The level layouts and the templates built from them: what every level carries,
// what a bad layout is refused for, and levels started by the gameplay scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "bike/BarrelRollObjects.h"
#include "bike/BikeControl.h"
#include "scenes/GameplayScene.h"
#include "world/LevelBuilder.h"
#include "world/CityBuilder.h"
#include "data/LevelLayout.h"
#include "world/LevelThemes.h"
#include "scenes/Scenes.h"
#include "world/SkyDome.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/LevelEndProp.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/LevelDescription.h"
#include "ui/GarageUI.h"

namespace {

using namespace qf;
using namespace qf::content;

// The tests check levels at three stages: the layout text as it is parsed, the template built from
// a layout and instantiated in an engine with nothing but physics, and a level started by the
// gameplay scene itself. What is found in the objects is held against the layout it came from, so
// most checks follow the data when a level is edited. The numbers of levels, the growth in
// difficulty and the wording of refusals are fixed here. Mode 1 is the parking list and mode 2 the
// stunt tracks, and levels are counted from 0.
bool near(const Vec3& a, const Vec3& b, float tol = 1e-3f) { return glm::length(a - b) < tol; }

// Joins n copies with commas between them and none at the end, so the result fits inside a JSON
// array; 0 gives an empty text.
std::string repeated(const std::string& item, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + item;
    return out;
}

TEST(LevelTemplates, EveryLevelCarriesItsDescriptionStartTargetAndVolumes) {
    Engine engine;
    engine.addModule(std::make_unique<PhysicsWorld>());
    for (int mode : {1, 2}) {
        const auto& layouts = LevelBuilder::layouts(mode);
        // A level added to or taken from a list has to be matched here: 25 parking levels and 10
        // stunt tracks.
        ASSERT_EQ(layouts.size(), size_t(mode == 1 ? 25 : 10));
        for (size_t i = 0; i < layouts.size(); ++i) {
            const LevelLayout& L = layouts[i];
            SCOPED_TRACE(L.name);
            EXPECT_EQ(L.mode, mode);
            SceneObject& parent = createObject("Parent");
            SceneObject& root = engine.instantiate(LevelBuilder::levelTemplate(L), &parent);
            EXPECT_EQ(root.parent(), &parent);
            auto* desc = root.component<LevelDescription>();
            ASSERT_NE(desc, nullptr);
            EXPECT_GT(desc->LevelTime, 0);
            // Only parking levels must pay; a stunt track may have a reward of 0.
            if (mode == 1) {
                EXPECT_GE(desc->MaxLevelReward, 1);
            }
            ASSERT_TRUE(desc->PlayerPos);
            EXPECT_TRUE(near(desc->PlayerPos->transform().position(), L.toWorld(L.startPosition)));
            // The heading is the level's turn plus the start's own, brought into one full circle
            // for the comparison: 270 and 180 make 450, which is 90.
            EXPECT_NEAR(desc->PlayerPos->transform().eulerAngles().y, math::wrapAngle360(L.yaw + L.startYaw), 1e-2f);

            LevelParts parts = LevelBuilder::parts(root);
            ASSERT_TRUE(parts.target);
            EXPECT_EQ(parts.target->tag, "LevelComplete");
            auto* volume = parts.target->component<BoxCollider>();
            ASSERT_NE(volume, nullptr);
            EXPECT_TRUE(volume->isTrigger());
            EXPECT_NE(parts.target->component<MeshRenderer>(), nullptr);
            ASSERT_TRUE(parts.parkMarking);
            EXPECT_NE(parts.parkMarking->component<MeshRenderer>(), nullptr);
            EXPECT_TRUE(parts.arrow);
            ASSERT_EQ(parts.confetti.size(), 2u);
            // Confetti and applause must be in the template but switched off, or they would show
            // from the start of the level.
            for (auto& c : parts.confetti) EXPECT_FALSE(c->activeSelf());
            ASSERT_TRUE(parts.applause);
            EXPECT_FALSE(parts.applause->activeSelf());

            // One volume per layout entry, with its kind; the target is the one level end.
            EXPECT_EQ(root.componentsInChildren<LevelEndProp>(true).size(), 1u);
            // Counters indexed by the number of the collider kind, so every kind has to stay below
            // 10; a longer enum needs longer arrays here and below.
            int kinds[10] = {};
            for (auto* c : root.componentsInChildren<CollisionInfo>(true)) ++kinds[int(c->currentColliderInfo)];
            int expected[10] = {};
            // The expected counts come from the layout. Whatever is not water, death or reward
            // counts as a checkpoint.
            for (const auto& v : L.volumes)
                ++expected[int(v.kind == VolumeKind::Water   ? CurrentColliderInfo::Water
                               : v.kind == VolumeKind::Death ? CurrentColliderInfo::Death
                               : v.kind == VolumeKind::Reward ? CurrentColliderInfo::Reward
                                                              : CurrentColliderInfo::Checkpoint)];
            for (int k = 0; k < 10; ++k) EXPECT_EQ(kinds[k], expected[k]) << k;
            // The target must refer to the renderer of this level's own marking, so that both ways
            // of reaching it lead to the same object.
            EXPECT_EQ(parts.target->component<LevelEndProp>()->ParkObject.get(),
                      parts.parkMarking->component<MeshRenderer>());
            engine.destroy(parent);
            // The frame lets the destruction go through before the next level is built.
            engine.advanceFrame(0.02f);
        }
    }
}

// Under every piece of a stunt track lies a death volume: a fall anywhere fails.
// Bunting and floodlight poles stand on the pavements by the level's streets: a
// bike riding along a pavement meets one, and the lines strung over the road between
// them are nothing to hit.
TEST(LevelTemplates, ParkingPolesStandInTheWayButTheirLinesDoNot) {
    Engine engine;
    engine.addModule(std::make_unique<PhysicsWorld>());
    // Counted from the middle of the street, so a point further out than this is on the pavement.
    const float k = CityBuilder::kLaneWidth * CityBuilder::kLanesPerDirection;  // the kerb line
    const auto& layouts = LevelBuilder::layouts(1);
    int withPoles = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const LevelLayout& L = layouts[i];
        SCOPED_TRACE(L.name);
        const LevelTheme* theme = LevelThemes::parkingTheme(int(i));
        ASSERT_NE(theme, nullptr);
        // What the theme promises; the rays below must find poles in exactly the levels whose
        // theme lists one of these two kinds.
        bool poles = false;
        for (const auto& p : theme->props) poles = poles || p.kind == "bunting" || p.kind == "floodlights";
        SceneObject& root = engine.instantiate(LevelBuilder::levelTemplate(L));
        engine.advanceFrame(0.02f);
        // A ray counts only if the first thing it meets is named "Posts"; one stopped by anything
        // else does not.
        auto post = [&](const std::optional<RaycastHit>& hit) {
            return hit && hit->collider && hit->collider->object().name == "Posts";
        };
        int hits = 0;
        // Four directions and two sides give eight rays, one along each pavement leading away from
        // the level's origin.
        for (Vec3 dir : {Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(-1, 0, 0)})
            for (float side : {-1.0f, 1.0f}) {
                // The direction turned by a quarter: (0, 0, 1) gives (1, 0, 0), and the side's
                // sign picks the left or the right pavement.
                const Vec3 across(dir.z, 0, -dir.x);
                // Starts past the crossing street, 0.8 beyond the kerb and 1 above the ground. For
                // direction (0, 0, 1) and side 1 that is (k + 0.8, 1, k).
                const Vec3 from = dir * k + across * (side * (k + 0.8f)) + Vec3(0, 1, 0);
                // Worked out in the level's own space and then transformed, so the test holds
                // wherever the level lies in the city and however it is turned.
                const auto hit = PhysicsWorld::get().raycast(root.transform().transformPoint(from),
                                                             root.transform().transformDirection(dir), 120);
                if (!post(hit)) continue;
                ++hits;
                // Over the street's middle abreast of that pole (a bunting pole is 0.1
                // thick) hangs its line, if any.
                const Vec3 pole = root.transform().inverseTransformPoint(hit->point) + dir * 0.05f;
                // The dot product keeps only the distance along the street, which moves the point
                // to its middle: a pole at (9, 1, 30) seen along (0, 0, 1) gives (0, 20, 30). The
                // ray then drops 25 from a height of 20, which takes it through anything strung
                // above the road.
                const Vec3 middle = dir * glm::dot(pole, dir) + Vec3(0, 20, 0);
                EXPECT_FALSE(post(PhysicsWorld::get().raycast(root.transform().transformPoint(middle), Vec3(0, -1, 0), 25)));
            }
        // Checked both ways: poles that are listed must be hit, and a level without them must give
        // no hit.
        EXPECT_EQ(hits > 0, poles);
        withPoles += poles;
        engine.destroy(root);
        engine.advanceFrame(0.02f);
    }
    // Fails if no level had poles at all, when the checks on them would have passed without
    // testing anything.
    EXPECT_GT(withPoles, 0);
}

TEST(LevelTemplates, StuntTracksHaveADeathVolumeUnderEveryPiece) {
    for (const LevelLayout& L : LevelBuilder::layouts(2)) {
        SCOPED_TRACE(L.name);
        for (const auto& p : L.pieces) {
            // One volume is enough, and the same one may serve many pieces.
            bool covered = false;
            for (const auto& v : L.volumes) {
                if (v.kind != VolumeKind::Death) continue;
                // A volume is stored by its centre and full size: a centre of 0 and a size of 10
                // reach from -5 to 5.
                const Vec3 lo = v.position - v.size * 0.5f, hi = v.position + v.size * 0.5f;
                // The piece's centre must lie strictly inside the volume seen from above, and the
                // volume's top below that centre. The piece's own extent is not looked at.
                covered |= p.position.x > lo.x && p.position.x < hi.x && p.position.z > lo.z && p.position.z < hi.z &&
                           hi.y < p.position.y;
            }
            EXPECT_TRUE(covered) << p.kind << " at z " << p.position.z;
        }
    }
}

TEST(LevelTemplates, ParkingLevelsGrowHarder) {
    // Later levels give less room in the bay and ask for more manoeuvres.
    const auto& L = LevelBuilder::layouts(1);
    // The floor area of the target; the height plays no part in how tight the bay is.
    auto bay = [](const LevelLayout& l) { return l.targetSize.x * l.targetSize.z; };
    float firstFive = 0, lastFive = 0;
    for (int i = 0; i < 5; ++i) {
        firstFive += bay(L[size_t(i)]);
        // Indices 20 to 24 are the last five of the 25 parking levels.
        lastFive += bay(L[size_t(20 + i)]);
    }
    // Groups of five are compared, so single levels may vary as long as the last group has less
    // than 60 % of the first one's area.
    EXPECT_LT(lastFive, firstFive * 0.6f);
    EXPECT_LT(bay(L.back()), bay(L.front()));
    size_t firstTurns = 0, lastTurns = 0;
    for (int i = 0; i < 5; ++i) {
        // The number of route points stands for the number of manoeuvres.
        firstTurns += L[size_t(i)].route.size();
        lastTurns += L[size_t(20 + i)].route.size();
    }
    EXPECT_GT(lastTurns, firstTurns * 2);
}

TEST(LevelTemplates, BarrelDropperIsWiredToItsZones) {
    Engine engine;
    engine.addModule(std::make_unique<PhysicsWorld>());
    // If several tracks have barrels, the last of them is the one tested.
    const LevelLayout* withBarrels = nullptr;
    for (const LevelLayout& L : LevelBuilder::layouts(2))
        for (const auto& m : L.movers)
            if (m.kind == "barrels") withBarrels = &L;
    ASSERT_NE(withBarrels, nullptr);
    SceneObject& root = engine.instantiate(LevelBuilder::levelTemplate(*withBarrels));
    SceneObject* dropper = root.findChild("Movers/BarrelDropper");
    ASSERT_NE(dropper, nullptr);
    auto* drop = dropper->component<BarrelRollObjects>();
    ASSERT_NE(drop, nullptr);
    ASSERT_FALSE(drop->Barrels.empty());
    for (auto& b : drop->Barrels) {
        EXPECT_EQ(b->object().name, "Barrel");
        // A kinematic body is not moved by gravity, so the barrels stay where they are until
        // something releases them.
        EXPECT_TRUE(b->isKinematic());
    }
    for (const char* zone : {"Movers/BarrelStart", "Movers/BarrelCatch"}) {
        SceneObject* z = root.findChild(zone);
        ASSERT_NE(z, nullptr) << zone;
        // The zones carry the same component as the dropper and reach it through StartPosition.
        // They are triggers, so they notice what enters without standing in its way.
        EXPECT_EQ(z->component<BarrelRollObjects>()->StartPosition.get(), dropper);
        EXPECT_TRUE(z->component<BoxCollider>()->isTrigger());
    }
}

TEST(LevelLayoutParse, RefusesBadLayoutsNamingTheValue) {
    // A complete layout that parses; each case below spoils one place in it. The cases search for
    // parts of this text as written, spaces included, so changing it means changing them.
    const std::string good = R"({"name": "T", "mode": 1, "levelTime": 30, "maxLevelReward": 5,
        "medals": {"gold": 10, "silver": 20, "bronze": 30},
        "start": {"position": [0, 0, 0]}, "target": {"position": [0, 0, 10]}, "route": [[0, 10, 5]]})";
    EXPECT_NO_THROW(LevelLayout::parse(good));
    EXPECT_FLOAT_EQ(LevelLayout::parse(good).medals.silver, 20);
    // The text to look for, what replaces it, and a part of the message that the refusal must
    // contain.
    struct Case {
        std::string from, to, where;
    };
    const Case cases[] = {
        {R"("levelTime": 30)", R"("levelTime": 0)", "levelTime"},
        {R"("maxLevelReward": 5)", R"("maxLevelReward": 0)", "maxLevelReward"},
        {R"("route": [[0, 10, 5]])", R"("route": [])", "route"},
        {R"("name": "T",)", R"("name": "T", "colour": 1,)", "colour: unknown key"},
        {R"("name": "T",)", R"("name": "",)", "name: must be a non-empty text"},
        {R"("name": "T",)", R"("name": 7,)", "name: must be a non-empty text"},
        {R"("name": "T",)", "", "name"},
        {R"("name": "T",)", R"("name": "A name far too long for the banner",)", "name: is 34 bytes long; at most 32"},
        {R"("name": "T",)", R"("name": "Two\nLines",)", "name: holds a control character"},
        {R"("route": [[0, 10, 5]])", R"("route": [[0, 10, 5]], "volumes": [{"kind": "lava", "position": [0,0,0], "size": [1,1,1]}])",
         "volumes[0].kind"},
        {R"("route": [[0, 10, 5]])", R"("route": [[0, 10, 5]], "pieces": [{"position": [0,0,0], "size": [1,0,1]}])",
         "pieces[0].size"},
        {R"("target": {"position": [0, 0, 10]})", R"("target": {"position": [0, 10]})", "target.position"},
        {R"("mode": 1)", R"("mode": 1.9)", "mode: must be a whole number"},
        // Medal times: positive, finite, gold < silver < bronze <= levelTime.
        {R"("medals": {"gold": 10, "silver": 20, "bronze": 30},)", "", "medals: missing"},
        {R"("gold": 10)", R"("gold": 0)", "medals.gold: must be a positive"},
        {R"("gold": 10)", R"("gold": -3)", "medals.gold: must be a positive"},
        {R"("gold": 10)", R"("gold": "10")", "medals.gold: must be a number"},
        {R"("gold": 10)", R"("gold": 1e30)", "medals.gold: 1e+30 is outside"},
        {R"("gold": 10)", R"("gold": 20)", "medals.silver: 20 s must be longer than gold 20 s"},
        {R"("silver": 20)", R"("silver": 35)", "medals.bronze: 30 s must be longer than silver 35 s"},
        {R"("bronze": 30)", R"("bronze": 30.5)", "medals.bronze: 30.5 s is longer than the time limit 30 s"},
        {R"("silver": 20, )", "", "medals.silver: missing"},
        {R"("bronze": 30})", R"("bronze": 30, "platinum": 5})", "medals.platinum: unknown key"},
        {R"({"gold": 10, "silver": 20, "bronze": 30})", "[10, 20, 30]", "medals: must be an object"},
        {R"("route": [[0, 10, 5]])", R"("route": [[1e300, 10, 5]])", "route[0][0]: 1e+300 is outside"},
        {R"("route": [[0, 10, 5]])", R"("route": [[0, 10, 5]], "movers": [{"kind": "barrels", "position": [0,0,0], "count": 2.5}])",
         "movers[0].count: must be a whole number"},
        {R"("route": [[0, 10, 5]])", R"("route": [[0, 10, 5]], "pieces": [)" + repeated(R"({"position": [0,0,0]})", 2001) + "]",
         "pieces: has 2001 entries; at most 2000"},
        {R"("route": [[0, 10, 5]])",
         R"("route": [[0, 10, 5]], "movers": [)" + repeated(R"({"kind": "rotator", "position": [0,0,0]})", 2000) + "]",
         "movers: has 2000 entries; at most 100"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        // A case whose text is no longer found would otherwise test the good layout, or nothing.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            LevelLayout::parse(text);
            // Cut to 120 characters, because some cases insert lists of about two thousand
            // entries.
            ADD_FAILURE() << "accepted: " << c.to.substr(0, 120);
        } catch (const LevelLayout::Error& e) {
            // Being refused is not enough: the message must name the faulty value by its path,
            // such as volumes[0].kind, so that whoever edits a layout can find it.
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
    // A stunt track may pay nothing.
    std::string stunt = good;
    // The 9 here and the 19 below are the lengths of the texts replaced. Both replacements are
    // needed, as a reward of 0 is refused in mode 1.
    stunt.replace(stunt.find(R"("mode": 1)"), 9, R"("mode": 2)");
    stunt.replace(stunt.find(R"("maxLevelReward": 5)"), 19, R"("maxLevelReward": 0)");
    EXPECT_NO_THROW(LevelLayout::parse(stunt));
}

TEST(LevelLayoutParse, AFileOfAnotherModeListIsRefused) {
    const std::string parking = R"({"name": "T", "mode": 1, "levelTime": 30, "maxLevelReward": 5,
        "medals": {"gold": 10, "silver": 20, "bronze": 30}, "start": {"position": [0, 0, 0]}, "target": {"position": [0, 0, 10]}, "route": [[0, 10, 5]]})";
    // The second argument is the mode of the list the file is read for. The same text passes for 1
    // and must be refused for 2.
    EXPECT_NO_THROW(LevelLayout::parse(parking, 1));
    try {
        LevelLayout::parse(parking, 2);
        ADD_FAILURE() << "a parking level passed as a stunt track";
    } catch (const LevelLayout::Error& e) {
        EXPECT_NE(std::string(e.what()).find("mode: 1 does not match"), std::string::npos) << e.what();
    }
}

// "City 1" started in a level mode with the level lists filled from the layouts.
class LevelStart : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LevelStart, LevelSitsUnderItsParentWithTheBikeOnItsStart) {
    const auto [mode, level] = GetParam();
    Engine engine;
    content::installHeadlessModules(engine);
    // Mode and level are chosen before the scene is loaded, as the menu would have left them for
    // the ride.
    GarageUI::setCurrentGameMode(mode);
    GarageUI::setCurrentLevel(level);
    content::setGameplaySceneOptions({false});
    engine.registerScene(2, "City 1", content::buildGameplayScene);
    ASSERT_TRUE(engine.loadSceneNow("City 1"));
    GameManager* gm = engine.findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    // The lists are filled after loading but before the first frame, so they are in place by the
    // time the game manager makes the current level in the frames below.
    gm->AllParkingLevels = parkingLevelTemplates();
    gm->AllImpossibleTrackLevels = stuntLevelTemplates();
    for (int i = 0; i < 2; ++i) engine.advanceFrame(1.0f / 60);

    SceneObject* made = gm->currentLevel.get();
    ASSERT_NE(made, nullptr);
    // Each mode has its own parent object, and the level must hang under the one for its mode.
    EXPECT_EQ(made->parent(), (mode == ParkingMode ? gm->ParkingLevelsParent : gm->ImpossibleTracksParent).get());
    const LevelLayout& L = LevelBuilder::layouts(mode)[size_t(level)];
    EXPECT_EQ(made->name, L.name);
    auto* desc = made->component<LevelDescription>();
    ASSERT_NE(desc, nullptr);
    BikeControl* bike = gm->currentBikeControl.get();
    ASSERT_NE(bike, nullptr);
    // Two frames have run since the bike was placed, so 0.05 in position and one degree in
    // rotation are allowed.
    EXPECT_TRUE(near(bike->transform().position(), desc->PlayerPos->transform().position(), 0.05f));
    EXPECT_LT(math::angle(bike->transform().rotation(), desc->PlayerPos->transform().rotation()), 1.0f);
    // Only a parking level keeps its start pose; a stunt track leaves it unset.
    EXPECT_EQ(gm->currentLevelPlayerPos.get(), mode == ParkingMode ? desc->PlayerPos.get() : nullptr);
    // The city hides for a stunt track; a sun still shines on the track.
    ASSERT_NE(gm->city.get(), nullptr);
    EXPECT_EQ(gm->city->activeSelf(), mode == ParkingMode);
    Light* sun = engine.module<Renderer>()->settings().sun.get();
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->isActiveAndEnabled());
    // One sun only: a second would light the track twice over.
    int suns = 0;
    // Each light adds 1 only if it is both active and directional, so a sun hidden together with
    // the city does not count.
    for (Light* l : Light::all()) suns += l->isActiveAndEnabled() && l->type == LightType::Directional;
    EXPECT_EQ(suns, 1);
    // One sky too: the level's own time of day, not the city's behind it.
    EXPECT_EQ(engine.findObjectsOfType<SkyDome>().size(), 1u);
    // Options and hooks are global and would carry over into the next level's run.
    content::setGameplaySceneOptions({});
    GameplayHooks::reset();
}

// The first and the last level of each list: 0 and 24 for parking, 0 and 9 for the stunt tracks.
INSTANTIATE_TEST_SUITE_P(FirstAndLast, LevelStart,
                         ::testing::Values(std::pair{ParkingMode, 0}, std::pair{ParkingMode, 24},
                                           std::pair{ImpossibleTracksMode, 0}, std::pair{ImpossibleTracksMode, 9}),
                         [](const auto& info) {
                             // Gives each run a readable name, such as parking_24 or stunt_9.
                             return (info.param.first == ParkingMode ? "parking_" : "stunt_") +
                                    std::to_string(info.param.second);
                         });

}  // namespace
