#pragma once
#include <string>
#include <vector>

#include "data/LevelLayout.h"
#include "engine/core/Engine.h"

namespace qf::content {

// What a built level holds, found again on its root.
struct LevelParts {
    Ref<SceneObject> root;
    Ref<SceneObject> playerPos;
    Ref<SceneObject> target;       // tagged "LevelComplete"
    Ref<SceneObject> parkMarking;  // the painted bay of the target
    Ref<SceneObject> arrow;
    std::vector<Ref<SceneObject>> confetti;  // hidden until the level ends
    Ref<SceneObject> applause;               // hidden; plays when shown
};

// Builds level templates from the layouts in assets/levels: parking_NN.json
// (mode 1, on the city's streets) and stunt_NN.json (mode 2, floating high above
// where the city would be). The root carries LevelDescription; static pieces get
// a renderer and a collider tagged with their surface; movers get the prop
// components; every trigger volume carries a CollisionInfo classifier of its kind.
//
// The end target is named "LevelEnd": a LevelEndProp trigger tagged "LevelComplete" with its
// own see-through mesh and the children the level-end prop uses: "ParkMarking"
// (the painted bay), "Arrow" (the guide arrow), "Confetti" (two hidden effects)
// and "Applause" (a hidden sound source that plays when shown).
class LevelBuilder {
public:
    static constexpr int kParkingLevels = 25;
    static constexpr int kStuntLevels = 10;

    // assets/levels/parking_01.json ... or stunt_01.json ...; `index` from 0.
    static std::string layoutPath(int mode, int index);
    // Every layout of a mode, read once; throws LevelLayout::Error on a bad file.
    static const std::vector<LevelLayout>& layouts(int mode);

    // Builds now (inside a template or a scene build).
    static SceneObject& build(const LevelLayout& layout);
    static Template levelTemplate(const LevelLayout& layout);
    static LevelParts parts(SceneObject& root);
};

// The level lists of the gameplay controller, in level order.
std::vector<Template> parkingLevelTemplates();
std::vector<Template> stuntLevelTemplates();

}  // namespace qf::content
