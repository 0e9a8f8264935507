#pragma once
#include <string>

#include "screens/UiIcons.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace qf::content::style {

// One look for every screen of the game: the HUD, the menu, the garage, the
// reward and result panels. Builders take their colours, type sizes and
// buttons from here, so a screen added later (mission panels and the like)
// matches the rest.

// Colours.
inline constexpr Color kInk{0.07f, 0.09f, 0.14f, 0.92f};     // boxes on screen over the scene
inline constexpr Color kSheet{0.03f, 0.04f, 0.07f, 0.88f};   // full-screen backdrop of a panel that stops play
inline constexpr Color kCard{0.12f, 0.15f, 0.23f, 0.97f};    // a box inside a panel
inline constexpr Color kText{0.96f, 0.97f, 1.0f, 1};
inline constexpr Color kTextDim{0.74f, 0.77f, 0.85f, 1};
inline constexpr Color kGold{1.0f, 0.8f, 0.24f, 1};          // coins, titles, rewards
inline constexpr Color kAccent{0.98f, 0.62f, 0.12f, 1};      // the game's own orange
inline constexpr Color kGood{0.3f, 0.85f, 0.42f, 1};         // done, current, a gain
inline constexpr Color kBad{1.0f, 0.42f, 0.32f, 1};          // failure, warnings
inline constexpr Color kWarning{0.62f, 0.1f, 0.08f, 0.94f};  // the warning line's box
inline constexpr Color kFuel{0.35f, 0.85f, 0.35f, 1};
inline constexpr Color kNitro{0.3f, 0.62f, 1.0f, 1};
inline constexpr Color kTrack{1, 1, 1, 0.16f};               // the empty part of a gauge

// Type sizes, in layout units (1280 x 720 reference).
inline constexpr int kTitleSize = 44;
inline constexpr int kHeadingSize = 30;
inline constexpr int kBodySize = 22;
inline constexpr int kSmallSize = 16;
inline constexpr int kButtonSize = 22;

// What a button is for, which sets its colours.
enum class Tone {
    Neutral,  // navigation and plain actions
    Primary,  // the one main action of a screen
    Go,       // play on, accept, collect
    Stop,     // brake, cancel, quit
    Video,    // anything paid for by watching a video
    Pad,      // steering and other riding pads
};

struct ToneColors {
    Color face, text;
};
ToneColors toneColors(Tone tone);

// A rounded box with a darker rim and a light top edge. Opaque enough that what
// passes behind it barely shows, so its label reads the same over any scenery.
// With a sprite or a fill it draws as a plain image.
class Face : public UiImage {
public:
    Face() = default;
    explicit Face(Color c) : UiImage(c) {}
    float radius = 10;  // corner radius, layout units
    bool sheen = true;  // the light top edge; boxes that are not buttons go without

    void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) override;
};

SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                  Vec2 pivot = {0.5f, 0.5f});
// An object that fills its parent.
SceneObject& fill(SceneObject& parent, const std::string& name);
Text& label(SceneObject& parent, const std::string& name, const std::string& text, int size, Vec2 anchor, Vec2 pos,
            Vec2 area, TextAnchor align = TextAnchor::MiddleCenter, Color color = kText, bool bold = false);
// A box (a Face) that catches the pointer.
SceneObject& box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color = kInk);
// A panel over the whole screen that stops the pointer reaching what is below.
SceneObject& sheet(SceneObject& parent, const std::string& name, Color color = kSheet);
// An icon image inside a parent.
UiImage& icon(SceneObject& parent, const std::string& name, Icon icon, Vec2 anchor, Vec2 pos, float size,
              Color color = kText);

// The size a text takes at a width (layout units), wrapped as it would draw there.
Vec2 textExtent(const Text& text, float width);

// What Enter and Escape make of a button of this name (see Button::Role).
Button::Role keyRoleFor(const std::string& name);

// A button: a Face in the tone's colours with a bold caption in its "Label"
// child and, when given, an icon in its "Icon" child (left of the caption, or
// alone in the middle). The caller adds what a click does to its Button; its
// key role comes from keyRoleFor.
SceneObject& button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
                    Vec2 size, Tone tone = Tone::Neutral, Icon icon = Icon::None, int textSize = kButtonSize);

}  // namespace qf::content::style
