/*
 * Builds interface objects in a shared look and draws the rounded box behind them. The node and
 * fill functions create the object and its UiRect, one placed by anchor and size, the other
 * stretched over its parent; the remaining builders start from these and add text, a Face, a Panel
 * or an image. A button combines them: a Face, an optional icon, a caption and a Button whose key
 * role is looked up by name. Colours and sizes are set at build time, while a Face works out its
 * shape each time it is populated.
 */
#include "screens/UiStyle.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

namespace qf::content::style {
namespace {

// Gives the outline as 24 points, six on each quarter arc, for the painter to fill as one convex
// shape. The radius is held between zero and half the shorter side, so the arcs never overlap: a
// 100 by 40 box asked for 30 gets 20.
std::vector<Vertex2D> rounded(const Rectangle& r, float radius, Color c) {
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    std::vector<Vertex2D> v;
    const Vec2 corners[] = {{r.xMax() - radius, r.y + radius}, {r.xMax() - radius, r.yMax() - radius},
                            {r.x + radius, r.yMax() - radius}, {r.x + radius, r.y + radius}};
    constexpr int steps = 5;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= steps; ++i) {
            // Corner k sweeps from -90 + 90k degrees through a quarter turn, which matches the
            // order of the corners array. Changing one without the other would make the outline
            // cross itself.
            const float a = (-90.0f + 90.0f * float(k) + 90.0f * float(i) / steps) * math::kDeg2Rad;
            v.push_back({corners[k] + radius * Vec2(std::cos(a), std::sin(a)), {0, 1}, c});
        }
    return v;
}

Color shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }
// Moves each channel the fraction t of its way to white, so 0.5 lifted by 0.2 becomes 0.6. Alpha
// stays as it was.
Color lift(Color c, float t) { return Color(c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a); }

}  // namespace

ToneColors toneColors(Tone tone) {
    switch (tone) {
    case Tone::Neutral: return {Color(0.16f, 0.2f, 0.3f, 0.95f), kText};
    case Tone::Primary: return {Color(0.98f, 0.66f, 0.16f, 0.97f), Color(0.1f, 0.07f, 0.02f, 1)};
    case Tone::Go: return {Color(0.1f, 0.5f, 0.24f, 0.95f), kText};
    case Tone::Stop: return {Color(0.62f, 0.14f, 0.12f, 0.95f), kText};
    case Tone::Video: return {Color(0.36f, 0.2f, 0.7f, 0.95f), kText};
    case Tone::Pad: return {Color(0.13f, 0.2f, 0.36f, 0.92f), kText};
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return {kInk, kText};
}

void Face::populate(UiPainter& painter, const Rectangle& rect, Color c, float scale) {
    if (sprite.image || type != Type::Simple) {
        UiImage::populate(painter, rect, c, scale);
        return;
    }
    // Layout units become drawing units here: radius 10 at scale 2 gives r = 20 and a rim of 4.
    // The rim is kept to at least 1 so that it does not vanish at small scales.
    const float r = radius * scale, rim = std::max(1.0f, 2 * scale);
    // The rim is the full box in a darker shade with the smaller face painted over it, so this
    // order matters.
    painter.convex(rounded(rect, r, shade(c, 0.5f)));
    const Rectangle inner{rect.x + rim, rect.y + rim, rect.width - 2 * rim, rect.height - 2 * rim};
    // A box no wider or taller than its two rims is left as plain rim colour.
    if (inner.width <= 0 || inner.height <= 0) return;
    painter.convex(rounded(inner, r - rim, c));
    // A lighter band along the top edge, as if lit from above.
    const float band = std::min(inner.height * 0.45f, 14 * scale);
    // The band is inset by half the radius on each side to stay off the rounded corners. With an
    // inner height of 40 at scale 1 it is min(18, 14) = 14, and the quad is 13 high, ending 1
    // short of the inner top edge.
    const Rectangle top{inner.x + r * 0.5f, inner.yMax() - band, inner.width - r, band - rim * 0.5f};
    if (sheen && top.width > 0 && top.height > 0) painter.quad(top, lift(Color(c.r, c.g, c.b, c.a * 0.3f), 0.2f));
}

SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size, pivot);
    return o;
}

SceneObject& fill(SceneObject& parent, const std::string& name) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>().stretch();
    return o;
}

Text& label(SceneObject& parent, const std::string& name, const std::string& text, int size, Vec2 anchor, Vec2 pos,
            Vec2 area, TextAnchor align, Color color, bool bold) {
    SceneObject& o = node(parent, name, anchor, pos, area);
    Text& t = o.addComponent<Text>(text, size, align);
    t.color = color;
    t.bold = bold;
    return t;
}

SceneObject& box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color) {
    SceneObject& o = node(parent, name, anchor, pos, size);
    Face& f = o.addComponent<Face>(color);
    f.raycastTarget = true;
    f.sheen = false;
    return o;
}

SceneObject& sheet(SceneObject& parent, const std::string& name, Color color) {
    SceneObject& o = fill(parent, name);
    o.addComponent<Panel>(color).raycastTarget = true;
    return o;
}

UiImage& icon(SceneObject& parent, const std::string& name, Icon which, Vec2 anchor, Vec2 pos, float size, Color color) {
    SceneObject& o = node(parent, name, anchor, pos, {size, size});
    UiImage& img = o.addComponent<UiImage>(iconSprite(which), color);
    // The image takes no pointer hits, so an icon on a button does not get in the way of the
    // click.
    img.raycastTarget = false;
    return img;
}

Vec2 textExtent(const Text& t, float width) {
    // A font size below 1 is measured as 1.
    const TextRun base{"", t.bold, t.color, std::max(1, t.fontSize)};
    std::vector<TextRun> runs;
    if (t.richText) {
        runs = RichText::parse(t.text, base, 1);
    } else if (!t.text.empty()) {
        runs.push_back(base);
        runs.back().text = t.text;
    }
    // Empty text, or markup that leaves no runs, has no size and is never measured.
    if (runs.empty()) return Vec2(0);
    return TextRasterizer::measure(runs, t.wrap ? std::floor(width) : 0);
}

Button::Role keyRoleFor(const std::string& name) {
    // Enter presses the panel's way on, Escape its way back or out; names are
    // unique within a panel, so one table serves the menu, the ride and the consent.
    static const std::map<std::string, Button::Role> roles{
        // Enter
        {"Play Button", Button::Role::Default},          // main menu PLAY, garage RIDE
        {"Claim Button", Button::Role::Default},         // daily reward
        {"Collect Button", Button::Role::Default},       // wheel prize
        {"Accept", Button::Role::Default},               // consent
        {"AcceptButton", Button::Role::Default},         // a mission marker's offer
        {"StartMissionButton", Button::Role::Default},
        {"ResumeButton", Button::Role::Default},
        {"CompletePanel_NextButton", Button::Role::Default},
        {"CompletePanel_ContinueButton", Button::Role::Default},
        {"RetryButton", Button::Role::Default},
        {"continueFuelButton", Button::Role::Default},
        // Escape
        {"Back Button", Button::Role::Cancel},
        {"Close Button", Button::Role::Cancel},
        {"Exit Button", Button::Role::Cancel},           // the main menu asks whether to quit
        {"No Button", Button::Role::Cancel},             // and No goes back to it
        {"Rate Us No Button", Button::Role::Cancel},
        {"CancelButton", Button::Role::Cancel},
        {"CloseMissionsButton", Button::Role::Cancel},
        {"SettingsBackButton", Button::Role::Cancel},
        {"SpeedCaptureNoThanksButton", Button::Role::Cancel},
        {"Keys Back Button", Button::Role::Cancel},
    };
    // The match is exact, spaces and capitals included, so renaming a button can silently turn its
    // role to Plain.
    auto it = roles.find(name);
    return it == roles.end() ? Button::Role::Plain : it->second;
}

SceneObject& button(SceneObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
                    Vec2 size, Tone tone, Icon which, int textSize) {
    const ToneColors colors = toneColors(tone);
    SceneObject& o = node(parent, name, anchor, pos, size);
    // A fifth of the shorter side, up to 12: a 200 by 50 button gets 10.
    o.addComponent<Face>(colors.face).radius = std::min(12.0f, std::min(size.x, size.y) * 0.2f);
    const bool alone = caption.empty();
    const float iconSize = std::min(size.y * (alone ? 0.62f : 0.5f), alone ? size.x * 0.62f : size.x * 0.3f);
    float textInset = 0;
    if (which != Icon::None) {
        // Centred when alone; otherwise left of the caption, which moves over to make room.
        const float x = alone ? 0 : -size.x * 0.5f + iconSize * 0.5f + std::max(8.0f, size.x * 0.06f);
        icon(o, "Icon", which, {0.5f, 0.5f}, {x, 0}, iconSize, colors.text);
        if (!alone) textInset = iconSize + std::max(8.0f, size.x * 0.06f);
    }
    // The child is made even for an empty caption, so "Label" is there on every button.
    SceneObject& l = fill(o, "Label");
    l.component<UiRect>()->stretch(textInset, 0, 0, 0);
    Text& t = l.addComponent<Text>(caption, textSize, TextAnchor::MiddleCenter);
    t.color = colors.text;
    t.bold = true;
    o.addComponent<Button>().role = keyRoleFor(name);
    return o;
}

}  // namespace qf::content::style
