/*
 * Draws the radar from values prepared beforehand. The late step decides whether it shows, stores
 * the bike's position and heading, and turns the objects of the last scan into blips; the drawing
 * step then paints streets, blips and the bike from that stored state. Scans run on a timer, while
 * positions are read each frame, so a moving car keeps its place between scans. Positions are held
 * in radii from the centre, which place() produces and the drawing scales to the screen.
 */
#include "screens/Radar.h"

#include <algorithm>
#include <cmath>

#include "bike/BikeControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiPainter.h"
#include "gameplay/ActivateTheCar.h"
#include "gameplay/BikeFollowRegion.h"
#include "gameplay/BombDetection.h"
#include "gameplay/CarAIDriver.h"
#include "gameplay/CarReachedToDistination.h"
#include "gameplay/CollectCashScript.h"
#include "gameplay/CollectCheckpoints.h"
#include "gameplay/CollectMoneyBag.h"
#include "gameplay/CollisionInfo.h"
#include "gameplay/DelieverMoneyBag.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "gameplay/LevelEndProp.h"
#include "gameplay/OnDisableHeliMission.h"
#include "gameplay/RandomSpeedTrackers.h"
#include "gameplay/ReachedDistination.h"
#include "gameplay/ReachedDistinationBoss.h"
#include "gameplay/RoadGraph.h"
#include "ui/GarageUI.h"
#include "ui/RideOptions.h"

namespace qf::content {
namespace {

constexpr int kRimSegments = 40;

const Color kGoalGreen(0.3f, 1, 0.45f, 1);
const Color kCheckpoint(1, 0.85f, 0.2f, 1);
const Color kCar(1, 0.3f, 0.25f, 1);
const Color kFriend(1, 1, 1, 1);
const Color kHeli(0.4f, 0.8f, 1, 1);
const Color kTrap(1, 0.45f, 0.85f, 1);

std::vector<Vertex2D> disc(Vec2 c, float r, Color col, int segments) {
    std::vector<Vertex2D> v;
    v.reserve(size_t(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = float(i) / float(segments) * 6.2831853f;
        v.push_back({c + r * Vec2(std::cos(a), std::sin(a)), {0, 1}, col});
    }
    return v;
}

Color markerColor(MissionType t) {
    switch (t) {
        case MissionType::Parking: return Color(0.25f, 0.55f, 1, 1);
        case MissionType::ImpossibleTracks: return Color(1, 0.4f, 0.15f, 1);
        case MissionType::ClassicMission: break;
    }
    return Color(1, 0.85f, 0.1f, 1);
}

bool live(SceneObject* o) { return o && o->activeInHierarchy(); }

// The part of segment a-b inside the unit disc, if any.
bool clipToDisc(Vec2& a, Vec2& b) {
    const Vec2 d = b - a;
    const float A = glm::dot(d, d);
    // A segment of almost no length has no direction to solve for, so it is kept unchanged or
    // dropped whole, by whether its start lies inside.
    if (A < 1e-12f) return glm::dot(a, a) <= 1;
    const float B = 2 * glm::dot(a, d), C = glm::dot(a, a) - 1;
    // Solves |a + t d| = 1 for t. From (-2, 0) to (2, 0), A is 16, B is -16 and C is 3, so this is
    // 64 and t0 and t1 are 0.25 and 0.75: the segment is cut to (-1, 0) and (1, 0). Zero or less
    // means the line misses or only touches the disc.
    const float disc = B * B - 4 * A * C;
    if (disc <= 0) return false;
    const float q = std::sqrt(disc);
    const float t0 = std::max(0.0f, (-B - q) / (2 * A)), t1 = std::min(1.0f, (-B + q) / (2 * A));
    // The clamp to 0..1 leaves an empty span when the line crosses the disc beyond the segment's
    // ends.
    if (t0 >= t1) return false;
    // Both new ends are measured from the old a, so it is saved before a is overwritten.
    const Vec2 a0 = a;
    a = a0 + d * t0;
    b = a0 + d * t1;
    return true;
}

}  // namespace

// Drops height, then measures the offset along the heading and along its right-hand side. With
// forward along +z, a point 50 metres away on +x at range 125 lands at (0.4, 0). A vertical
// heading falls back to +z, and the floor on range avoids a division by zero.
Vec2 Radar::place(const Vec3& centre, const Vec3& forward, const Vec3& p, float range) {
    Vec2 h(forward.x, forward.z);
    h = glm::length(h) > 1e-5f ? glm::normalize(h) : Vec2(0, 1);
    const Vec2 right(h.y, -h.x);
    const Vec2 d(p.x - centre.x, p.z - centre.z);
    return Vec2(glm::dot(d, right), glm::dot(d, h)) / std::max(range, 1e-3f);
}

// Callers hand over pointers unchecked: null and inactive objects are dropped here.
void Radar::add(Kind kind, SceneObject* o, Color c) {
    if (live(o)) found_.push_back({Ref<SceneObject>(o), kind, c});
}

void Radar::gather() {
    found_.clear();
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // The running mission's goals: the next checkpoint, what is to be picked up or
    // reached, the cars in play and the helicopter.
    if (SceneObject* mission = gm->missionInProgress ? gm->currentMissionObject().get() : nullptr;
        mission && mission->activeInHierarchy()) {
        for (auto* chain : mission->componentsInChildren<CollectCheckpoints>()) {
            const int next = chain->nextCheckpoint;
            // An index outside the list, such as one past the last checkpoint, adds nothing.
            if (next >= 0 && next < int(chain->checkPoints.size())) add(Kind::Goal, chain->checkPoints[size_t(next)].get(), kCheckpoint);
        }
        for (auto* c : mission->componentsInChildren<BombDetection>()) add(Kind::Goal, &c->object(), kGoalGreen);
        for (auto* c : mission->componentsInChildren<CollectCashScript>()) add(Kind::Goal, &c->object(), kGoalGreen);
        for (auto* c : mission->componentsInChildren<CollectMoneyBag>()) add(Kind::Goal, &c->object(), kGoalGreen);
        for (auto* c : mission->componentsInChildren<DelieverMoneyBag>()) add(Kind::Goal, &c->object(), kGoalGreen);
        for (auto* c : mission->componentsInChildren<ReachedDistination>()) add(Kind::Goal, &c->object(), kGoalGreen);
        for (auto* c : mission->componentsInChildren<ReachedDistinationBoss>()) add(Kind::Goal, &c->object(), kGoalGreen);
        for (auto* c : mission->componentsInChildren<CarReachedToDistination>()) add(Kind::Goal, &c->object(), kGoalGreen);
        for (auto* c : mission->componentsInChildren<BikeFollowRegion>()) add(Kind::Goal, &c->object(), kCar);
        for (auto* c : mission->componentsInChildren<ActivateTheCar>()) {
            // While the pick-up point is live the mark sits on the component's own object; after
            // that it moves to the car.
            SceneObject* start = c->pickDestination.get();
            if (live(start)) add(Kind::Goal, &c->object(), kFriend);
            else add(Kind::Goal, c->activatePlayerCar.get(), kFriend);
        }
        for (auto* c : mission->componentsInChildren<CarAIDriver>())
            if (!c->object().component<BikeFollowRegion>()) {
                // The car to be rescued gets its white mark from the loop above, so a red goal is
                // held back from it even before that mark appears.
                bool rescued = false;
                for (auto* r : mission->componentsInChildren<ActivateTheCar>())
                    rescued = rescued || r->activatePlayerCar.get() == &c->object();
                if (!rescued) add(Kind::Goal, &c->object(), kCar);
            }
        for (auto* c : mission->componentsInChildren<OnDisableHeliMission>()) {
            // The copy is marked while it is live; otherwise the activator is marked in its place.
            add(Kind::Goal, c->copy.get(), kHeli);
            if (!live(c->copy.get())) add(Kind::Goal, c->activator.get(), kHeli);
        }
    }
    // A parking level's bay.
    if (gm->currentLevel)
        if (LevelEndProp* end = LevelEndProp::Instance.get()) add(Kind::Goal, &end->object(), kGoalGreen);
    // Free ride's mission markers and speed traps.
    if (SceneObject* markers = gm->CareerModeMissions.get(); live(markers))
        for (Transform* t : markers->transform().children())
            if (auto* info = t->object().component<CollisionInfo>();
                info && info->currentColliderInfo == CurrentColliderInfo::MissionObject)
                add(Kind::Marker, &t->object(), markerColor(info->missionType));
    if (auto* traps = RandomSpeedTrackers::findActive())
        for (auto& t : traps->speedTrackers) add(Kind::Trap, t.get(), kTrap);
}

void Radar::onLateFrame() {
    GameManager* gm = GameManager::instance.get();
    BikeControl* bike = gm ? gm->currentBikeControl.get() : nullptr;
    // A stunt track floats far from the streets, whichever mode started it (a free-ride marker too).
    SceneObject* level = gm ? gm->currentLevel.get() : nullptr;
    SceneObject* tracks = gm ? gm->ImpossibleTracksParent.get() : nullptr;
    // Either sign is enough: the level hangs under the stunt tracks' parent, or the game mode is
    // the stunt one. Without a current level neither counts.
    const bool stunt = level && ((tracks && level->transform().parent() == &tracks->transform()) ||
                                 GarageUI::CurrentGameMode() == ImpossibleTracksMode);
    showing_ = bike && RideOptions::radar() && !stunt;
    if (!showing_) {
        // Keeps blips() empty while the radar is hidden; found_ stays as the last scan left it.
        blips_.clear();
        return;
    }
    centre_ = bike->transform().position();
    forward_ = bike->transform().forward();
    const float now = float(Time::unscaledTime());
    // nextScan_ starts at -1, so the first frame that shows the radar scans at once.
    if (now >= nextScan_) {
        gather();
        nextScan_ = now + scanEvery;
    }
    blips_.clear();
    for (const Found& f : found_) {
        SceneObject* o = f.object.get();
        // An object can be switched off or destroyed between scans, so each is tested again before
        // its position is read.
        if (!live(o)) continue;
        Blip b;
        b.kind = f.kind;
        b.world = o->transform().position();
        b.color = f.color;
        b.at = place(centre_, forward_, b.world, range);
        const float r = glm::length(b.at);
        // A goal at 1.8 radii is scaled by 0.9 / 1.8, which brings it to 0.9 in the same
        // direction. Markers and traps between 0.9 and 1 are dropped as well, though still on the
        // disc.
        if (r > 0.9f) {
            // Only goals point the way from the rim; far markers and traps wait.
            if (f.kind != Kind::Goal) continue;
            b.onRim = true;
            b.at *= 0.9f / r;
        }
        blips_.push_back(b);
    }
}

void Radar::populate(UiPainter& painter, const Rectangle& rect, Color tint, float scale) {
    if (!showing_) return;
    const Vec2 c = rect.center();
    const float R = std::min(rect.width, rect.height) * 0.5f;
    const float alpha = tint.a;
    // The larger pale disc shows round the darker one as a rim 2 scaled units wide.
    painter.convex(disc(c, R, Color(0.9f, 0.9f, 1, 0.35f * alpha), kRimSegments));
    painter.convex(disc(c, R - 2 * scale, Color(0.05f, 0.07f, 0.12f, 0.8f * alpha), kRimSegments));
    auto toScreen = [&](Vec2 at) { return c + at * (R - 2 * scale); };

    // Streets: each a strip between its junctions, cut to the disc.
    if (const RoadGraph* g = roads.get()) {
        const Color street(0.78f, 0.82f, 0.9f, 0.9f * alpha);
        for (int i = 0; i < g->streetCount(); ++i) {
            const RoadGraph::Street& s = g->street(i);
            Vec2 a = place(centre_, forward_, g->junction(s.a).position, range);
            Vec2 b = place(centre_, forward_, g->junction(s.b).position, range);
            if (!clipToDisc(a, b)) continue;
            const Vec2 pa = toScreen(a), pb = toScreen(b);
            const Vec2 d = pb - pa;
            // Strips shorter than half a unit are skipped, which also keeps a zero length out of
            // the normalise below.
            if (glm::length(d) < 0.5f) continue;
            // Streets keep their width to the radar's scale but are at least 3 scaled units
            // across, so a narrow one stays visible at a long range.
            const float half = std::max(1.5f * scale, s.halfWidth() / range * (R - 2 * scale));
            const Vec2 side = glm::normalize(Vec2(-d.y, d.x)) * half;
            painter.convex({{pa - side, {0, 1}, street}, {pa + side, {0, 1}, street}, {pb + side, {0, 1}, street},
                            {pb - side, {0, 1}, street}});
        }
    }
    // Markers and traps under the goals.
    for (int pass = 0; pass < 2; ++pass)
        for (const Blip& b : blips_) {
            // The first pass takes all but the goals, the second the goals alone.
            if ((b.kind == Kind::Goal) != (pass == 1)) continue;
            Color col = b.color;
            col.a *= alpha;
            const Vec2 p = toScreen(b.at);
            if (b.onRim) {
                // b.at has length 0.9 here, so there is a direction to point along.
                const Vec2 out = glm::normalize(b.at), side(-out.y, out.x);
                const float s = 8 * scale;
                painter.convex({{p + out * s, {0, 1}, col}, {p - out * s * 0.6f + side * s * 0.8f, {0, 1}, col},
                                {p - out * s * 0.6f - side * s * 0.8f, {0, 1}, col}});
            } else if (b.kind == Kind::Trap) {
                const float s = 4 * scale;
                painter.quad(Rectangle{p.x - s, p.y - s, 2 * s, 2 * s}, col);
            } else {
                painter.convex(disc(p, (b.kind == Kind::Goal ? 5.5f : 4.5f) * scale, col, 12));
            }
        }
    // The bike: an arrow pointing up, the way it rides, outlined so it stands out on a street.
    auto arrow = [&](float s, Color col) {
        painter.convex({{c + Vec2(0, s), {0, 1}, col}, {c + Vec2(0.7f * s, -0.7f * s), {0, 1}, col},
                        {c + Vec2(0, -0.35f * s), {0, 1}, col}, {c + Vec2(-0.7f * s, -0.7f * s), {0, 1}, col}});
    };
    // The dark arrow goes first and is larger, which leaves a border round the orange one.
    arrow(10 * scale, Color(0.05f, 0.07f, 0.12f, alpha));
    arrow(7 * scale, Color(1, 0.6f, 0.15f, alpha));
}

}  // namespace qf::content
