#include "world/CityMarkers.h"

#include <array>
#include <cmath>

#include "world/CityBuilder.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/CollisionInfo.h"

namespace qf::content {
namespace {

// Mid-block on the kerb lane of a northbound street, `along` metres on.
Vec3 onStreet(int ix, int iz, float along) {
    const auto& xs = CityBuilder::streetsX();
    const auto& zs = CityBuilder::streetsZ();
    const float x = xs[size_t(ix)] + CityBuilder::kLaneWidth * 1.5f;
    const float z = (zs[size_t(iz)] + zs[size_t(iz) + 1]) * 0.5f + along;
    return {x, CityBuilder::kRoadTop, z};
}

SceneObject& volume(const char* name, SceneObject& parent, Vec3 at, Vec3 size) {
    SceneObject& o = createObject(name, &parent);
    o.layer = Layers::kIgnoreRaycast;
    o.transform().setPosition(at + Vec3(0, size.y * 0.5f, 0));
    auto& box = o.addComponent<BoxCollider>(size);
    box.setTrigger(true);
    return o;
}

// A marker's see-through column fades out as the camera comes near: from close by,
// its walls would tint the whole view while the bike waits in it for the offer.
class FadingBeacon : public Component {
public:
    FadingBeacon(float radius, float alpha) : radius_(radius), alpha_(alpha) {}
    void onLateFrame() override {
        auto* renderer = object().component<MeshRenderer>();
        Camera* cam = Camera::main();
        if (!renderer || !cam) return;
        const Vec3 d = cam->object().transform().position() - transform().position();
        const float across = std::sqrt(d.x * d.x + d.z * d.z);
        const float shown = math::clamp01((across - radius_ - kClear) / kFade);
        Color c = renderer->color();
        c.a = alpha_ * shown;
        renderer->setColor(c);
        renderer->setEnabled(shown > 0.0f);
    }

private:
    static constexpr float kClear = 2.0f;  // metres outside its wall where it is not drawn
    static constexpr float kFade = 6.0f;   // and beyond those, over which it comes back
    float radius_, alpha_;
};

}  // namespace

CityMarkers buildCityMarkers(SceneObject& cityRoot, SceneObject& careerModeMissions) {
    CityMarkers out;
    SceneObject& pickups = createObject("RewardPickups", &cityRoot);
    // Ahead of each of the bike's spawn points, on its lane: a first ride north finds one.
    const std::array<std::array<float, 3>, 10> spots = {{{5, 1, 30}, {6, 3, 25}, {4, 2, 20}, {3, 4, 30}, {1, 1, 25},
                                                         {2, 5, 20}, {5, 5, 35}, {0, 3, 15}, {7, 2, 25}, {6, 6, 20}}};
    for (const auto& s : spots) {
        SceneObject& p = volume("RewardPickup", pickups, onStreet(int(s[0]), int(s[1]), s[2]), Vec3(4, 3, 3));
        auto& info = p.addComponent<CollisionInfo>();
        info.currentColliderInfo = CurrentColliderInfo::Reward;
        // The coin shows on some rides only; the pick-up pays either way.
        SceneObject& coin = createObject("Coin", &p);
        coin.transform().setLocalPosition(Vec3(0, -0.3f, 0));
        coin.transform().setLocalRotation(math::euler(90, 0, 0));
        coin.transform().setLocalScale(Vec3(1.1f, 0.15f, 1.1f));
        Material gold = Material::colored(Color(1, 0.8f, 0.15f));
        gold.emission = Color(0.35f, 0.25f, 0.02f);
        coin.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Cylinder), gold);
        info.RewardObject = coin;
        out.pickups.push_back(p);
    }

    struct Marker {
        MissionType type;
        int ix, iz;
        float along;
        Color color;
    };
    const Marker markers[] = {
        {MissionType::Parking, 4, 3, 0, Color(0.2f, 0.55f, 1, 0.35f)},
        {MissionType::Parking, 1, 5, 0, Color(0.2f, 0.55f, 1, 0.35f)},
        {MissionType::ImpossibleTracks, 6, 2, 0, Color(1, 0.35f, 0.15f, 0.35f)},
        {MissionType::ImpossibleTracks, 2, 4, 0, Color(1, 0.35f, 0.15f, 0.35f)},
        {MissionType::ClassicMission, 5, 3, 0, Color(1, 0.85f, 0.1f, 0.35f)},
        {MissionType::ClassicMission, 3, 1, 0, Color(1, 0.85f, 0.1f, 0.35f)},
    };
    for (const Marker& m : markers) {
        SceneObject& o = volume("MissionMarker", careerModeMissions, onStreet(m.ix, m.iz, m.along), Vec3(6, 4, 6));
        auto& info = o.addComponent<CollisionInfo>();
        info.currentColliderInfo = CurrentColliderInfo::MissionObject;
        info.missionType = m.type;
        Material glow = Material::blended(BlendMode::Transparent);
        glow.color = m.color;
        SceneObject& column = createObject("Beacon", &o);
        column.transform().setLocalScale(Vec3(5, 2, 5));
        column.addComponent<MeshRenderer>(Mesh::shared(Mesh::Shape::Cylinder), glow);
        column.addComponent<FadingBeacon>(2.5f, glow.color.a);
        out.markers.push_back(o);
    }
    return out;
}

}  // namespace qf::content
