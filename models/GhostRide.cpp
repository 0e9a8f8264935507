/*
 * Records a ride as pose samples, saves it when it becomes the level's best, and replays an
 * earlier best as a translucent bike. onLateFrame drives it: it calls start until the managers it
 * needs exist, then samples, draws and compares by the countdown's elapsed time. start fixes the
 * list of tracked parts and the route, and hooks keep to the hud's timed-ride callback. Part poses
 * sit in one flat array, a block per sample, so the tracked list must not change once sampling
 * begins. progressAlong turns positions into distance along the route, which is how
 * updateDifference matches bike and ghost.
 */
#include "models/GhostRide.h"

#include <cmath>
#include <cstdio>

#include "bike/BikeControl.h"
#include "data/BikeCatalog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "gameplay/CountDownTimerScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameMode.h"
#include "models/BikeBuilder.h"
#include "ui/BikeHandler.h"
#include "ui/CanvasManager.h"
#include "ui/GarageUI.h"
#include "ui/RideOptions.h"
#include "world/LevelBuilder.h"

namespace qf::content {
namespace {

// Multiplies the alpha a material already has: 1 becomes 0.45, and 0.5 becomes 0.225.
constexpr float kGhostAlpha = 0.45f;
const Color kGhostGlow(0.12f, 0.22f, 0.4f, 1);  // a cool light of its own, so it reads as a ghost

// Every object under root with its path of names; a name that repeats among
// siblings carries its place among them ("Spoke#2").
void collect(SceneObject& o, const std::string& prefix, std::vector<std::pair<std::string, SceneObject*>>& out) {
    // Counted afresh for each parent. Two "Fork" children of "Body" become "Body#0/Fork#0" and
    // "Body#0/Fork#1". Saved records find their parts by these strings, so renaming an object or
    // reordering siblings of one name breaks the match with ghosts already kept.
    std::vector<std::pair<std::string, int>> seen;
    for (Transform* t : o.transform().children()) {
        SceneObject& c = t->object();
        int n = 0;
        for (auto& s : seen)
            if (s.first == c.name) n = ++s.second;
        if (n == 0) seen.push_back({c.name, 0});
        const std::string path = prefix + c.name + "#" + std::to_string(n);
        out.push_back({path, &c});
        collect(c, path + "/", out);
    }
}

GhostRecord::Pose localPose(const Transform& t) { return {t.localPosition(), t.localRotation()}; }

// q and -q are the same rotation, hence the absolute dot product. For unit quaternions the limit
// lets a turn of about 0.16 degrees pass as no movement.
bool same(const GhostRecord::Pose& a, const GhostRecord::Pose& b) {
    return glm::length(a.position - b.position) < 1e-4f && std::fabs(glm::dot(a.rotation, b.rotation)) > 1 - 1e-6f;
}

std::string signedSeconds(float d) {
    char buf[32];
    // The minus sign of print, not a hyphen.
    const float tenths = std::round(d * 10) / 10;  // a tie reads +0.0, never -0.0
    // -1.24 rounds to -1.2 and prints its size behind the minus sign; -0.04 rounds to -0, which is
    // not below zero, and so gets the plus.
    std::snprintf(buf, sizeof buf, "%s%.1f s", tenths < 0 ? "\u2212" : "+", double(std::fabs(tenths)));
    return buf;
}

}  // namespace

float GhostRide::progressAlong(const std::vector<Vec3>& route, const Vec3& p) {
    // Projects p on each segment in the ground plane and keeps the nearest hit. For a route (0,0),
    // (10,0), (10,10) and p at (12,4), the first segment is 4.47 away at its end, the second 2
    // away at k = 0.4, so the result is 10 + 4 = 14. Fewer than two points give 0.
    float best = 1e30f, at = 0, run = 0;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const Vec2 a(route[i].x, route[i].z), b(route[i + 1].x, route[i + 1].z), q(p.x, p.z);
        const Vec2 d = b - a;
        const float len = glm::length(d);
        // Two route points on the same spot would divide by zero; k = 0 then measures to the point
        // itself.
        const float k = len > 1e-4f ? std::clamp(glm::dot(q - a, d) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float dist = glm::length(a + d * k - q);
        if (dist < best) best = dist, at = run + k * len;
        run += len;
    }
    return at;
}

void GhostRide::start() {
    GameManager* gm = GameManager::instance.get();
    CanvasManager* hud = CanvasManager::instance.get();
    BikeControl* bike = gm ? gm->currentBikeControl.get() : nullptr;
    if (!gm || !hud || !bike || !gm->currentLevel) return;
    // Set before the mode check, so another mode is looked at once and then left alone. The return
    // above leaves it false, and onLateFrame tries again next frame.
    started_ = true;
    mode_ = GarageUI::CurrentGameMode();
    if (mode_ != ParkingMode && mode_ != ImpossibleTracksMode) return;
    level_ = GameManager::currentLevelNum;
    bike_ = BikeHandler::bikeToRide(int(BikeCatalog::standard().bikes().size()));
    bikeRoot_ = bike->object();
    // Listed once: the count and order found here give every later sample its layout.
    std::vector<std::pair<std::string, SceneObject*>> all;
    collect(bike->object(), "", all);
    for (auto& [path, o] : all) tracked_.push_back({path, Ref<SceneObject>(o)});

    // The route the level's bot rides measures "the same place along the level".
    const auto& layouts = LevelBuilder::layouts(mode_);
    if (level_ >= 0 && level_ < int(layouts.size())) {
        const LevelLayout& L = layouts[size_t(level_)];
        // The start position comes first, so distance 0 is where the ride begins. The zero height
        // of the other points does not matter, as progressAlong reads x and z alone.
        route_.push_back(L.toWorld(L.startPosition));
        for (const auto& w : L.route) route_.push_back(L.toWorld(Vec3(w.x, 0, w.z)));
    }

    Ref<GhostRide> self(this);
    hud->onRideTimed = [self](const RideRecords::Outcome& o) {
        GhostRide* g = self.get();
        CountDownTimerScript* timer = CanvasManager::instance ? CanvasManager::instance->timer.get() : nullptr;
        if (g && timer && o.newBest) g->keep(timer->elapsed);
    };
    if (RideOptions::ghost()) {
        // Read before this ride can be kept, so a new best replaces the file but not the ghost
        // being raced.
        replay_ = GhostRecord::load(mode_, level_);
        if (replay_) {
            buildGhost();
            hud->ghostTime = replay_->time;
        }
    }
}

void GhostRide::makeGhostly(SceneObject& g) {
    // Alpha is scaled and the glow added to what is there, so a second call on the same object
    // would make it fainter and brighter again.
    for (auto* r : g.componentsInChildren<MeshRenderer>(true)) {
        r->material.blend = BlendMode::Transparent;
        r->material.color.a *= kGhostAlpha;
        r->material.castShadows = false;
        Color& e = r->material.emission;
        e = Color(e.r + kGhostGlow.r, e.g + kGhostGlow.g, e.b + kGhostGlow.b, e.a);
        r->farMesh.reset();
    }
    for (auto* c : g.componentsInChildren<Light>(true)) c->setEnabled(false);
    for (auto* c : g.componentsInChildren<AudioSource>(true)) c->setEnabled(false);
    for (auto* c : g.componentsInChildren<ParticleSystem>(true)) c->setEnabled(false);
    for (auto* c : g.componentsInChildren<Collider>(true)) c->setEnabled(false);
    for (auto* c : g.componentsInChildren<Rigidbody>(true)) c->setEnabled(false);
}

void GhostRide::buildGhost() {
    const BikeCatalog& catalog = BikeCatalog::standard();
    if (replay_->bike < 0 || replay_->bike >= int(catalog.bikes().size())) {
        std::fprintf(stderr, "quillfarrow: no ghost for this level: it rode bike %d, which the catalogue lacks\n",
                     replay_->bike);
        replay_.reset();
        return;
    }
    const BikeEntry entry = catalog.bikes()[size_t(replay_->bike)];
    const auto surfaces = catalog.surfaces();
    SceneObject& g = Engine::current().instantiate([&]() -> SceneObject& { return BikeBuilder::buildDisplay(entry, surfaces); });
    g.name = "Ghost";
    ghost_ = g;
    makeGhostly(g);
    std::vector<std::pair<std::string, SceneObject*>> parts;
    collect(g, "", parts);
    // A path without a match still adds a null entry, because drawGhost pairs ghostParts_ with the
    // record's poses by index.
    for (const auto& p : replay_->parts) {
        SceneObject* match = nullptr;
        for (auto& [path, o] : parts)
            if (path == p.path) match = o;
        ghostParts_.emplace_back(match);
    }
    // A running maximum: distances 0, 3, 2.8, 5 are stored as 0, 3, 3, 5. The binary search in
    // updateDifference needs this order.
    float most = 0;
    for (const auto& r : replay_->root) ghostProgress_.push_back(most = std::max(most, progressAlong(route_, r.position)));
    drawGhost(0);
}

void GhostRide::drawGhost(float t) {
    SceneObject* g = ghost_.get();
    if (!g || !replay_) return;
    const GhostRecord::Pose root = replay_->rootAt(t);
    g->transform().setPositionAndRotation(root.position, root.rotation);
    replay_->partsAt(t, scratch_);
    for (size_t i = 0; i < ghostParts_.size() && i < scratch_.size(); ++i)
        if (SceneObject* o = ghostParts_[i].get()) {
            o->transform().setLocalPosition(scratch_[i].position);
            o->transform().setLocalRotation(scratch_[i].rotation);
        }
    // Stored at the first crossing only, since the value is no longer negative afterwards.
    if (replayEnded_ < 0 && t >= replay_->time) replayEnded_ = t;
}

void GhostRide::sample(float t) {
    SceneObject* root = bikeRoot_.get();
    // Leaves before the first push, so times, root poses and part poses stay in step.
    if (!root) return;
    times_.push_back(t);
    rootPoses_.push_back({root->transform().position(), root->transform().rotation()});
    for (size_t i = 0; i < tracked_.size(); ++i) {
        // The same part one sample earlier lies tracked_.size() entries back: with 3 parts, part 1
        // of sample 2 is about to become entry 7, and entry 4 is part 1 of sample 1.
        SceneObject* o = tracked_[i].object.get();
        // A part gone keeps the pose it had.
        if (o) partPoses_.push_back(localPose(o->transform()));
        else partPoses_.push_back(times_.size() > 1 ? partPoses_[partPoses_.size() - tracked_.size()] : GhostRecord::Pose{});
    }
}

void GhostRide::keep(float t) {
    if (saved_ || times_.empty()) return;
    // Also stops the sampling in onLateFrame. It is set before the save, so a failed save is not
    // tried again.
    saved_ = true;
    // Adds the finish itself, which usually falls between two regular samples.
    if (t > times_.back()) sample(t);
    GhostRecord g;
    g.mode = mode_, g.level = level_, g.bike = bike_;
    g.time = times_.back();
    const size_t n = tracked_.size(), samples = times_.size();
    std::vector<size_t> moving;
    for (size_t i = 0; i < n; ++i) {
        GhostRecord::Part p;
        p.path = tracked_[i].path;
        p.still = partPoses_[i];
        // Compared with the first sample, not the previous one, so a slow drift still counts as
        // movement.
        for (size_t s = 1; s < samples && !p.moves; ++s) p.moves = !same(partPoses_[s * n + i], p.still);
        if (p.moves) moving.push_back(i);
        g.parts.push_back(std::move(p));
    }
    g.times = times_;
    g.root = rootPoses_;
    for (size_t s = 0; s < samples; ++s)
        for (size_t i : moving) g.moving.push_back(partPoses_[s * n + i]);
    const std::string why = g.save();
    if (!why.empty())
        std::fprintf(stderr, "quillfarrow: the ghost could not be kept: %s: %s\n", GhostRecord::path(mode_, level_).string().c_str(),
                     why.c_str());
}

void GhostRide::updateDifference(float t) {
    hasDiff_ = false;
    if (!replay_ || route_.size() < 2 || ghostProgress_.empty()) return;
    const SceneObject* root = bikeRoot_.get();
    if (!root) return;
    const float s = progressAlong(route_, root->transform().position());
    // The time the ghost first got as far, read from its samples.
    const auto it = std::lower_bound(ghostProgress_.begin(), ghostProgress_.end(), s);
    float ghostAt;
    if (it == ghostProgress_.end()) {
        ghostAt = replay_->time;
    } else {
        const size_t i = size_t(it - ghostProgress_.begin());
        ghostAt = replay_->times[i];
        if (i > 0 && ghostProgress_[i] > ghostProgress_[i - 1]) {
            const float k = (s - ghostProgress_[i - 1]) / (ghostProgress_[i] - ghostProgress_[i - 1]);
            ghostAt = replay_->times[i - 1] + k * (replay_->times[i] - replay_->times[i - 1]);
        }
    }
    // Past the ghost's time without getting there: behind by at least the time gone by.
    liveDiff_ = t - ghostAt;
    hasDiff_ = true;
}

void GhostRide::onLateFrame() {
    if (!started_) start();
    if (!started_ || (mode_ != ParkingMode && mode_ != ImpossibleTracksMode)) return;
    CanvasManager* hud = CanvasManager::instance.get();
    CountDownTimerScript* timer = hud ? hud->timer.get() : nullptr;
    if (!timer) return;
    const float t = timer->elapsed;
    if (timer->isTimeStart && !saved_) {
        while (t + 1e-6f >= nextSample_) {
            sample(t);
            nextSample_ += GhostRecord::kStep;
        }
    }
    // Drawn whether or not the clock runs, so the ghost stands at its first pose while the elapsed
    // time is still 0.
    drawGhost(t);
    if (timer->isTimeStart) updateDifference(t);
    if (Text* live = liveText.get()) {
        const bool on = hasDiff_ && timer->isTimeStart;
        live->object().setActive(on);
        if (on) live->text = signedSeconds(liveDiff_);
    }
}

}  // namespace qf::content
