/*
 * Builds the three medal discs on one spot, hidden, and hands them back so that index 0 is gold, 1
 * silver and 2 bronze.
 */
#include "screens/MedalBadges.h"

#include "engine/ui/Text.h"
#include "screens/UiStyle.h"

namespace qf::content {

void medalBadges(SceneObject& parent, Vec2 anchor, Vec2 pos, float size, std::array<Ref<SceneObject>, 3>& out) {
    struct Kind {
        const char* name;
        const char* letter;
        Color color;
    };
    const Kind kinds[3] = {{"Medal Gold", "G", Color(1.0f, 0.8f, 0.2f, 1)},
                           {"Medal Silver", "S", Color(0.8f, 0.84f, 0.9f, 1)},
                           {"Medal Bronze", "B", Color(0.8f, 0.5f, 0.25f, 1)}};
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = style::node(parent, kinds[i].name, anchor, pos, {size, size});
        style::Face& disc = o.addComponent<style::Face>(kinds[i].color);
        // Half the side turns the square face into a disc; at size 28 the radius is 14 and the
        // letter 15 high.
        disc.radius = size * 0.5f;
        // Lets a press on the disc reach the button it decorates.
        disc.raycastTarget = false;
        style::label(o, "Letter", kinds[i].letter, int(size * 0.55f), {0.5f, 0.5f}, {0, 0}, {size, size},
                               TextAnchor::MiddleCenter, Color(0.15f, 0.1f, 0.05f, 1), true);
        o.setActive(false);
        out[size_t(i)] = o;
    }
}

}  // namespace qf::content
