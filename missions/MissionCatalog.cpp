/*
 * Reads the mission list from JSON and gives each entry a root object in the scene. parse, load
 * and standard produce plain data; build copies that data, creates the roots with their layout
 * objects, and then lets the other mission builders fill them. Those builders find their missions
 * by index and look up the roots and pickers made here, so the roots have to come first.
 */
#include "missions/MissionCatalog.h"

#include "data/BikeCatalog.h"
#include "missions/CheckpointCourses.h"
#include "missions/CarMissions.h"
#include "missions/HeliMission.h"
#include "data/JsonFields.h"
#include "data/MedalTimes.h"
#include "screens/MissionHud.h"
#include "missions/ObjectiveMissions.h"
#include "engine/core/Engine.h"
#include "gameplay/SelectRandomMissionLocation.h"

namespace qf::content {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw MissionCatalog::Error("missions: " + where + ": " + what);
}

using Fields = FieldsOf<fail>;

}  // namespace

// Returns exactly sixteen entries or throws. Order matters, because an entry's place in the file
// is its mission index.
std::vector<Missions> MissionCatalog::parse(const std::string& jsonText) {
    return parseContent<Error>(jsonText, fail, "file", [](const json& j) {
        Fields top(j, "", {"missions"});
        if (!top.has("missions")) fail("missions", "missing");
        std::vector<Missions> out;
        top.each("missions", kMissions, [&](const json& mj, const std::string& where) {
            Fields f(mj, where, {"text", "timeTaken", "missionReward", "isTimeDependent", "resetPoses", "medals"});
            Missions m;
            m.missionText = f.nonEmptyText("text");
            m.timeTaken = f.number("timeTaken", 0, 1, 3600, true);
            m.missionReward = f.integer("missionReward", 1, 1000000);
            m.isTimeDependent = f.flag("isTimeDependent", true, true);
            // The career's missions are timed; the free-ride-only ones need none.
            if (out.size() < kCareerMissions || f.has("medals")) {
                // The time limit is passed in, so timeTaken has to be read before the medals.
                const MedalTimes t = readMedals(f, "medals", m.timeTaken);
                m.medalGold = t.gold;
                m.medalSilver = t.silver;
                m.medalBronze = t.bronze;
            }
            f.each("resetPoses", 8, [&](const json& pj, const std::string& at) {
                Fields p(pj, at, {"position", "rotation"});
                // Positions and rotations are two lists sharing one index. A missing rotation adds
                // a zero one, so the lists stay the same length.
                m.bikeResetPosition.push_back(p.vec3("position", {}, true));
                m.bikeResetRotation.push_back(p.vec3("rotation", Vec3(0.0f)));
            });
            if (m.bikeResetPosition.empty()) fail(f.at("resetPoses"), "needs at least one pose");
            out.push_back(std::move(m));
        });
        if (out.size() != kMissions)
            fail("missions", "needs " + std::to_string(kMissions) + " entries, has " + std::to_string(out.size()));
        return out;
    });
}

std::vector<Missions> MissionCatalog::load(const std::string& path) {
    return loadContent<Error>(path, "missions", [&](const std::string& text) { return parse(text); });
}

const std::vector<Missions>& MissionCatalog::standard() {
    static const std::vector<Missions> catalogue = load(BikeCatalog::assetPath("missions.json"));
    return catalogue;
}

std::vector<Missions> MissionCatalog::build(SceneObject& parent, const std::vector<Missions>& catalogue) {
    // A copy, so the shared catalogue from standard() never holds objects of a scene.
    std::vector<Missions> out = catalogue;
    for (size_t i = 0; i < out.size(); ++i) {
        Missions& m = out[i];
        // Names count from 1 and the code from 0: index 7 is "Mission 8".
        SceneObject& root = createObject("Mission " + std::to_string(i + 1), &parent);
        root.setActive(false);
        // Only the random-location missions pick a layout; the others keep entry 0.
        if (i <= 4 && m.bikeResetPosition.size() > 1) {
            auto& picker = root.addComponent<SelectRandomMissionLocation>();
            for (size_t k = 0; k < m.bikeResetPosition.size(); ++k) {
                SceneObject& layout = createObject("Layout " + std::to_string(k + 1), &root);
                // Layout k stands at restart pose k, so one index selects both the content and the
                // place where the bike restarts.
                layout.transform().setPosition(m.bikeResetPosition[k]);
                layout.setActive(false);
                picker.randomLocation.push_back(layout);
            }
        }
        if (i == 7) buildHeliMission(root);
        // The builders below reach the root through this field; the objective builder throws if it
        // is empty.
        m.mission = root;
    }
    MissionHud hud = buildMissionHud();
    // Needs the roots, the pickers and the HUD panels, which is why it runs after the loop and
    // after the HUD is built.
    ObjectiveMissions::build(out, hud);
    CheckpointCourses::build(out);
    CarMissions::build(out, hud);
    return out;
}

}  // namespace qf::content
