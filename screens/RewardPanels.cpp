/*
 * Builds the garage's lucky wheel and daily calendar entirely in code. Small shading functions
 * paint the pictures pixel by pixel, component classes animate the parts, and the two build
 * functions at the end create the objects, start the panels hidden and hand references to the
 * SpinWheel, the Daily_Reward_Manager and the GarageUI. The wheel's face, pictures and pointer
 * share one value, the roll of the wheel object, so turning that object moves them together.
 * Animations run on unscaled time, so a time scale of zero does not stop them.
 */
#include "screens/RewardPanels.h"

#include <cmath>
#include <functional>
#include <string>

#include "models/BikeSnapshot.h"
#include "data/RewardSettings.h"
#include "screens/UiStyle.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "monetisation/Daily_Reward_Manager.h"
#include "monetisation/SpinWheel.h"
#include "engine/ui/UiPainter.h"
#include "ui/GarageUI.h"

namespace qf::content {
namespace {

using style::Tone;
const Color kCard = style::kCard;
const Color kGold = style::kGold;
const Color kAccent = style::kAccent;

SceneObject& node(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size);
    return o;
}

Text& label(SceneObject& parent, const std::string& name, const std::string& text, int size, Vec2 anchor, Vec2 pos,
            Vec2 box, Color color = Color::white(), bool bold = false) {
    SceneObject& o = node(parent, name, anchor, pos, box);
    Text& t = o.addComponent<Text>(text, size, TextAnchor::MiddleCenter);
    t.color = color;
    t.bold = bold;
    return t;
}

// The menu is looked up at the moment of the press, so the listener holds no pointer to it and
// does nothing when there is none.
std::function<void()> menu(std::function<void(GarageUI&)> fn) {
    return [fn = std::move(fn)] {
        if (GarageUI* g = GarageUI::Instance.get()) fn(*g);
    };
}

// The click sound is a listener of its own, so a button built with a null fn still sounds; the
// calendar's claim buttons are built that way.
SceneObject& button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                    Vec2 size, style::Tone tone, int textSize, std::function<void()> fn, Icon icon = Icon::None) {
    SceneObject& o = style::button(parent, name, text, anchor, pos, size, tone, icon, textSize);
    Button& b = *o.component<Button>();
    b.onClick.add([] {
        if (GarageUI* g = GarageUI::Instance.get()) g->ButtonSound();
    });
    if (fn) b.onClick.add(std::move(fn));
    return o;
}

// ---------------------------------------------------------------- pictures

using Shade = std::function<Color(float x, float y)>;  // x, y in [-1, 1], y up

Sprite picture(int n, const Shade& shade) {
    auto img = std::make_shared<Image>(n, n, Color::clear());
    // Each pixel is sampled at its middle, and row 0 gets the highest y: at n = 96 pixel (0, 0) is
    // shaded at about (-0.99, 0.99).
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            img->setPixel(x, y, shade((float(x) + 0.5f) / float(n) * 2 - 1, 1 - (float(y) + 0.5f) / float(n) * 2));
    Sprite s;
    s.image = img;
    return s;
}

// Soft-edged coverage of a signed distance (negative inside), in picture units.
float cover(float d, float edge = 0.03f) { return std::clamp(0.5f - d / edge, 0.0f, 1.0f); }

// Lays c over below with straight, not premultiplied, alpha, hence the division by the combined
// alpha. Half-covered white on opaque black gives a = 0.5, out = 1 and a mid grey of 0.5. Where
// neither has coverage the early return avoids dividing by zero.
Color over(Color below, Color c, float a) {
    a *= c.a;
    const float out = a + below.a * (1 - a);
    if (out <= 0) return Color::clear();
    auto mix = [&](float top, float bottom) { return (top * a + bottom * below.a * (1 - a)) / out; };
    return Color(mix(c.r, below.r), mix(c.g, below.g), mix(c.b, below.b), out);
}

// A stack of gold coins.
Sprite coinsPicture() {
    return picture(96, [](float x, float y) {
        Color c = Color::clear();
        // Listed from back to front: each coin is painted over those before it.
        const float centres[][2] = {{-0.32f, -0.48f}, {0.3f, -0.5f}, {-0.02f, -0.2f}, {0.0f, 0.16f}};
        for (const auto& p : centres) {
            // Dividing by the half-width and half-height turns the ellipse into a unit circle. The
            // length minus 1, times 0.3, is then close to the distance that cover() expects, and
            // exact straight above and below the middle.
            const float dx = (x - p[0]) / 0.46f, dy = (y - p[1]) / 0.3f;
            const float d = (std::sqrt(dx * dx + dy * dy) - 1) * 0.3f;
            c = over(c, Color(0.62f, 0.42f, 0.06f, 1), cover(d));
            const float inner = (std::sqrt(dx * dx + dy * dy) - 0.78f) * 0.3f;
            const float shine = std::clamp(0.75f + 0.35f * (dy + dx * 0.3f), 0.0f, 1.0f);
            c = over(c, Color(1.0f, 0.8f * shine + 0.1f, 0.25f * shine, 1), cover(inner));
        }
        return c;
    });
}

// A motorbike side on: two wheels, a tank and a seat.
Sprite bikePicture() {
    return picture(96, [](float x, float y) {
        Color c = Color::clear();
        for (float wx : {-0.5f, 0.52f}) {
            const float r = std::hypot(x - wx, y + 0.3f);
            // Taking the absolute value of r - 0.3 makes a ring: the tyre covers radii 0.22 to
            // 0.38.
            c = over(c, Color(0.1f, 0.1f, 0.12f, 1), cover(std::abs(r - 0.3f) - 0.08f));
            c = over(c, Color(0.75f, 0.78f, 0.82f, 1), cover(r - 0.08f));
        }
        // Draws a stroke with round ends: h is how far along the line the nearest point lies, held
        // to 0..1, and w is half the thickness. The two ends must differ, or the division is by
        // zero.
        auto segment = [&](float ax, float ay, float bx, float by, float w, Color col) {
            const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
            const float h = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            c = over(c, col, cover(std::hypot(px - vx * h, py - vy * h) - w));
        };
        const Color body(0.95f, 0.35f, 0.15f, 1);
        // Later strokes cover earlier ones, so the body hides the upper end of this one.
        segment(-0.5f, -0.3f, -0.05f, 0.1f, 0.06f, Color(0.3f, 0.3f, 0.35f, 1));
        segment(0.52f, -0.3f, 0.35f, 0.32f, 0.05f, Color(0.6f, 0.62f, 0.66f, 1));
        segment(-0.2f, 0.12f, 0.3f, 0.18f, 0.13f, body);
        segment(-0.55f, 0.16f, -0.15f, 0.14f, 0.07f, Color(0.15f, 0.15f, 0.18f, 1));
        segment(0.3f, 0.4f, 0.46f, 0.4f, 0.035f, Color(0.15f, 0.15f, 0.18f, 1));
        return c;
    });
}

// A check mark in a green disc.
Sprite tickPicture() {
    return picture(64, [](float x, float y) {
        // An edge of 0.05 spans about 1.6 pixels here, where a pixel is 2 / 64 = 0.031 wide; the
        // default 0.03 would span about one.
        Color c = over(Color::clear(), Color(0.18f, 0.68f, 0.32f, 1), cover(std::hypot(x, y) - 0.92f, 0.05f));
        auto segment = [&](float ax, float ay, float bx, float by) {
            const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
            const float h = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            c = over(c, Color::white(), cover(std::hypot(px - vx * h, py - vy * h) - 0.11f, 0.05f));
        };
        segment(-0.45f, 0.02f, -0.12f, -0.32f);
        segment(-0.12f, -0.32f, 0.48f, 0.36f);
        return c;
    });
}

// ---------------------------------------------------------------- day cards

// How one day card reads at a glance: claimed days dim with a tick, the current
// day bright, days to come muted; the card that was just claimed pops.
class DayCardLook : public Component {
public:
    int day = 0;
    Ref<UiImage> card, picture;
    Ref<SceneObject> tick;

    int bike = -1;  // the bike the day gives, shown as the garage shows it where it can be drawn

    void onFrame() override {
        if (bike >= 0 && !snapped_) {
            // Drawn once the calendar first shows, when its scene is live.
            snapped_ = true;
            // snapped_ is already set, so a snapshot that comes back without an image is not tried
            // again and the painted picture stays.
            Sprite still = bikeSnapshot(size_t(bike), 288, 192);
            if (UiImage* p = picture.get(); p && still.image) {
                p->sprite = still;
                if (UiRect* r = p->object().component<UiRect>()) r->sizeDelta = Vec2(144, 96);
            }
        }
        Daily_Reward_Manager* m = Daily_Reward_Manager::Instance.get();
        if (!m) return;
        const int c = m->CheckCollected();
        // A change in the count marks a claim: going from 2 to 3, only the card with day 2 matches
        // last_, so one card pops and the sound plays once. The test for last_ >= 0 keeps a card's
        // first reading from counting as a claim.
        if (last_ >= 0 && c != last_ && day == last_) {
            pop_ = 1;
            m->PlayCollectRewardAudioClip();
        }
        last_ = c;
        // With 3 days collected, cards 0 to 2 are claimed, card 3 is the current one and later
        // cards are muted.
        const bool claimed = day < c, current = day == c;
        if (UiImage* img = card.get())
            img->color = current ? Color(0.2f, 0.24f, 0.36f, 0.98f) : claimed ? Color(0.09f, 0.2f, 0.14f, 0.96f) : kCard;
        if (UiImage* p = picture.get()) p->color = claimed ? Color(1, 1, 1, 0.45f) : current ? Color::white() : Color(0.75f, 0.75f, 0.8f, 0.8f);
        if (SceneObject* t = tick.get()) t->setActive(claimed);
        // pop_ falls from 1 to 0 in 0.4 seconds, and the sine is near zero at both ends, so the
        // card swells to 1.12 halfway and returns without a jump.
        pop_ = std::max(0.0f, pop_ - Time::unscaledDeltaTime() * 2.5f);
        const float s = 1 + 0.12f * std::sin(pop_ * 3.14159f);
        transform().setLocalScale(Vec3(s, s, 1));
    }

private:
    bool snapped_ = false;
    int last_ = -1;
    float pop_ = 0;
};

// The current day's glow breathes.
class GlowPulse : public Component {
public:
    void onFrame() override {
        t_ += Time::unscaledDeltaTime();
        // Alpha swings between 0.2 and 0.9, once in about two seconds; the colour itself is left
        // alone.
        if (UiImage* img = object().component<UiImage>()) img->color.a = 0.55f + 0.35f * std::sin(t_ * 3.2f);
    }

private:
    float t_ = 0;
};

// ---------------------------------------------------------------- the wheel

const Color kSegments[] = {Color(0.93f, 0.26f, 0.22f, 1), Color(0.98f, 0.66f, 0.14f, 1), Color(0.22f, 0.62f, 0.95f, 1),
                           Color(0.6f, 0.3f, 0.85f, 1),   Color(0.2f, 0.75f, 0.4f, 1),   Color(0.95f, 0.4f, 0.62f, 1),
                           Color(0.15f, 0.78f, 0.78f, 1), Color(0.98f, 0.84f, 0.2f, 1)};

float rollOf(const Transform& t) { return t.localEulerAngles().z; }

Vec2 onCircle(Vec2 c, float r, float degrees) {
    const float a = degrees * math::kDeg2Rad;
    return c + r * Vec2(std::cos(a), std::sin(a));
}

void disc(UiPainter& painter, Vec2 c, float r, Color col, int sides = 20) {
    std::vector<Vertex2D> v;
    for (int i = 0; i < sides; ++i) v.push_back({onCircle(c, r, 360.0f * float(i) / float(sides)), {0, 1}, col});
    painter.convex(std::move(v));
}

void ring(UiPainter& painter, Vec2 c, float r0, float r1, Color col, int sides = 72) {
    // A ring is not convex, so it is built from one four-cornered piece per side; at 72 sides each
    // spans 5 degrees.
    for (int i = 0; i < sides; ++i) {
        const float a0 = 360.0f * float(i) / float(sides), a1 = 360.0f * float(i + 1) / float(sides);
        painter.convex({{onCircle(c, r0, a0), {0, 1}, col}, {onCircle(c, r1, a0), {0, 1}, col},
                        {onCircle(c, r1, a1), {0, 1}, col}, {onCircle(c, r0, a1), {0, 1}, col}});
    }
}

// Segment i's centre, in degrees on the wheel: the wheel at roll r shows it at
// i's angle + r, so a roll of the pointer's angle + i x the segment angle puts i
// under a pointer at the top.
float segmentAngle(int i, int count) { return -360.0f * float(i) / float(count); }

// The face of the wheel, drawn at its object's roll: coloured segments with
// lighter centres, white dividers and a gold rim.
class WheelFace : public Graphic {
public:
    // Has to match the number of prizes, since the segment pictures and the pointer divide the
    // circle by that count.
    int segments = 8;

    void populate(UiPainter& painter, const Rectangle& rect, Color tint, float) override {
        const Vec2 c = rect.center();
        const float r = std::min(rect.width, rect.height) * 0.5f;
        const float roll = rollOf(transform());
        const float half = 180.0f / float(segments);
        ring(painter, c, r * 0.93f, r, Color(0.85f, 0.6f, 0.12f, tint.a));
        for (int i = 0; i < segments; ++i) {
            const float mid = segmentAngle(i, segments) + roll;
            // The eight colours repeat: with nine segments the last would take the first one's
            // colour, right beside it.
            Color col = kSegments[i % 8];
            col.a *= tint.a;
            Color light(std::min(1.0f, col.r * 0.6f + 0.4f), std::min(1.0f, col.g * 0.6f + 0.4f),
                        std::min(1.0f, col.b * 0.6f + 0.4f), col.a);
            // Both wedges start at the centre and follow the arc in ten steps; eight segments give
            // 45 degrees each, so 4.5 degrees a step. A wedge is convex only up to 180 degrees, so
            // convex() needs at least two segments.
            std::vector<Vertex2D> fan{{c, {0, 1}, col}};
            std::vector<Vertex2D> inner{{c, {0, 1}, light}};
            for (int k = 0; k <= 10; ++k) {
                const float a = mid - half + 2 * half * float(k) / 10;
                fan.push_back({onCircle(c, r * 0.93f, a), {0, 1}, col});
                inner.push_back({onCircle(c, r * 0.45f, a), {0, 1}, light});
            }
            painter.convex(std::move(fan));
            painter.convex(std::move(inner));
            // This edge is the border with the segment before, so one divider per segment gives
            // each border its line.
            const float edge = mid + half;
            const Vec2 d = onCircle(Vec2(0), 1, edge), side(-d.y, d.x);
            const float w = std::max(1.5f, r * 0.012f);
            const Color white(1, 1, 1, 0.9f * tint.a);
            painter.convex({{c + side * w, {0, 1}, white}, {c + d * r * 0.93f + side * w, {0, 1}, white},
                            {c + d * r * 0.93f - side * w, {0, 1}, white}, {c - side * w, {0, 1}, white}});
        }
    }
};

// Places the segment pictures round the wheel as it turns, each prize number further
// out along its segment's middle, where the segment is wide enough for it and clear
// of the picture.
class WheelSegmentLayout : public Component {
public:
    // Matched by index: labels[i] belongs to segments[i] and is a child of it.
    std::vector<Ref<UiRect>> segments, labels;
    float radius = 150, labelRadius = 160;

    void onLateFrame() override {
        const float roll = rollOf(transform());
        for (size_t i = 0; i < segments.size(); ++i) {
            const float angle = segmentAngle(int(i), int(segments.size())) + roll;
            if (UiRect* r = segments[i].get()) r->anchoredPosition = onCircle(Vec2(0), radius, angle);
            // A label is placed from its segment, not from the wheel's centre, so it gets only the
            // rest of the distance. With the radii that buildRewardWheel sets, 84.6 and 169.2, at
            // angle 90 the picture is 84.6 up and its label another 84.6 above that.
            if (i < labels.size())
                if (UiRect* l = labels[i].get()) l->anchoredPosition = onCircle(Vec2(0), labelRadius - radius, angle);
        }
    }
};

// The bulbs round the rim: a slow chase while waiting, a quick one while turning.
class WheelLights : public Graphic {
public:
    int bulbs = 24;
    Ref<SpinWheel> wheel;

    WheelLights() { raycastTarget = false; }
    void onFrame() override {
        const SpinWheel* w = wheel.get();
        phase_ += Time::unscaledDeltaTime() * (w && w->spinning ? 14.0f : 2.5f);
    }
    void populate(UiPainter& painter, const Rectangle& rect, Color tint, float) override {
        const Vec2 c = rect.center();
        const float r = std::min(rect.width, rect.height) * 0.5f;
        ring(painter, c, r * 0.9f, r, Color(0.35f, 0.2f, 0.06f, tint.a));
        for (int i = 0; i < bulbs; ++i) {
            // phase_ is cut to a whole number, so the lights move one bulb at a time: at phase 0
            // bulbs 0, 3 and 6 are lit, at phase 1 bulbs 2, 5 and 8. A bulb count divisible by 3
            // keeps the pattern even where the circle closes.
            const bool lit = (i + int(phase_)) % 3 == 0;
            const Vec2 p = onCircle(c, r * 0.95f, 90 - 360.0f * float(i) / float(bulbs));
            if (lit) disc(painter, p, r * 0.05f, Color(1, 0.9f, 0.5f, 0.35f * tint.a));
            disc(painter, p, r * 0.022f, lit ? Color(1, 0.97f, 0.8f, tint.a) : Color(0.7f, 0.45f, 0.15f, tint.a), 12);
        }
    }

private:
    float phase_ = 0;
};

// The pointer over the top of the wheel; it flicks as each divider passes under it.
class WheelPointer : public Graphic {
public:
    Ref<SceneObject> wheel;
    int segments = 8;

    WheelPointer() { raycastTarget = false; }
    void onLateFrame() override {
        SceneObject* w = wheel.get();
        if (!w) return;
        const float roll = rollOf(w->transform());
        float delta = roll - last_;
        // Takes the short way round when the angle wraps: from 359 to 1 the raw difference is
        // -358, which becomes 2. Without this the pointer would flick the wrong way.
        delta -= 360 * std::round(delta / 360);
        last_ = roll;
        // The divider nearest the pointer, in degrees either side of it.
        const float step = 360.0f / float(segments);
        // Dividers lie half a step from the segment middles, hence the added half. With eight
        // segments, roll 90 has a segment centred and gives d = 22.5, roll 112.5 gives 0, a
        // divider right under the pointer, and roll 110 gives 42.5, folded below to -2.5.
        float d = std::fmod(roll - 90 + step * 0.5f, step);
        if (d < 0) d += step;
        if (d > step * 0.5f) d -= step;
        // Only a moving wheel with a divider within 10 degrees pushes, harder the closer it is: at
        // 2.5 degrees the push is 0.75, a target tilt of 21 degrees, signed by the way the wheel
        // turns.
        const float push = std::abs(d) < 10 && std::abs(delta) > 0.01f ? (10 - std::abs(d)) / 10 * (delta > 0 ? 1.0f : -1.0f) : 0;
        // Eases towards the target, and back to rest when push is 0; the cap at 1 keeps a long
        // frame from overshooting.
        tilt_ += (push * 28 - tilt_) * std::min(1.0f, Time::unscaledDeltaTime() * 18);
    }
    void populate(UiPainter& painter, const Rectangle& rect, Color tint, float) override {
        // Hinged at its top; the tip points down into the wheel.
        const Vec2 hinge(rect.center().x, rect.yMax() - rect.height * 0.2f);
        const float a = (-90 + tilt_) * math::kDeg2Rad;
        const Vec2 down(std::cos(a), std::sin(a)), side(-down.y, down.x);
        const float len = rect.height * 0.8f, w = rect.width * 0.42f;
        const Color gold(1, 0.82f, 0.25f, tint.a), dark(0.55f, 0.3f, 0.05f, tint.a);
        painter.convex({{hinge + side * (w + 3), {0, 1}, dark}, {hinge + down * (len + 4), {0, 1}, dark},
                        {hinge - side * (w + 3), {0, 1}, dark}});
        painter.convex({{hinge + side * w, {0, 1}, gold}, {hinge + down * len, {0, 1}, gold}, {hinge - side * w, {0, 1}, gold}});
        disc(painter, hinge, w * 0.45f, Color(0.95f, 0.95f, 1, tint.a), 14);
    }

private:
    float last_ = 0, tilt_ = 0;
};

// The hub: a still, shiny cap in the middle.
class WheelHub : public Graphic {
public:
    WheelHub() { raycastTarget = false; }
    void populate(UiPainter& painter, const Rectangle& rect, Color tint, float) override {
        const Vec2 c = rect.center();
        const float r = std::min(rect.width, rect.height) * 0.5f;
        disc(painter, c, r, Color(0.55f, 0.35f, 0.08f, tint.a), 28);
        disc(painter, c, r * 0.82f, Color(1, 0.8f, 0.25f, tint.a), 28);
        disc(painter, c + Vec2(-r * 0.2f, r * 0.2f), r * 0.3f, Color(1, 0.97f, 0.8f, 0.8f * tint.a), 16);
    }
};

// A star for the jackpot segment.
Sprite starPicture() {
    return picture(96, [](float x, float y) {
        const float a = std::atan2(y, x), r = std::hypot(x, y);
        // The outline's radius swings between 0.2 and 0.9 five times a turn, and the shift by a
        // quarter turn puts one point straight up. A whole number of waves also hides the jump in
        // atan2 on the left side.
        const float edge = 0.55f + 0.35f * std::cos(5 * (a - 1.5708f));
        Color c = over(Color::clear(), Color(0.7f, 0.35f, 0.02f, 1), cover(r - edge - 0.06f));
        return over(c, Color(1, 0.9f, 0.3f, 1), cover(r - edge));
    });
}

// A clock face for the waiting spin button.
Sprite clockPicture() {
    return picture(48, [](float x, float y) {
        const float r = std::hypot(x, y);
        Color c = over(Color::clear(), Color::white(), cover(std::abs(r - 0.78f) - 0.1f, 0.06f));
        // The hands are two boxes that start near the middle, with no soft edge: the long one up,
        // the short one to the right.
        const bool hands = (std::abs(x) < 0.08f && y > -0.05f && y < 0.55f) || (std::abs(y) < 0.08f && x > -0.05f && x < 0.42f);
        return hands ? Color::white() : c;
    });
}

}  // namespace

// The wheel's parts are siblings on the panel, created from back to front: glow, buttons, dimming
// layer, lights, wheel, hub, pointer. Moving one changes what covers what. The number of prizes in
// the settings fixes the number of segments throughout.
void buildRewardWheel(SceneObject& canvas, GarageUI& g) {
    const RewardSettings::Wheel& settings = RewardSettings::standard().wheel;
    const int count = int(settings.prizes.size());

    // The SpinWheel sits on an object of its own outside the panel, so hiding the panel does not
    // deactivate it.
    SceneObject& wheelObject = createObject("Reward Wheel");
    SpinWheel& w = wheelObject.addComponent<SpinWheel>();
    AudioSource& audio = wheelObject.addComponent<AudioSource>();
    audio.setPlayOnWake(false);
    audio.setClip(ClipLibrary::get("gearChange"));
    w.SpinAudio = audio;
    w.msToWait = settings.msToWait;
    w.prize = settings.prizes;
    w.animationCurves = settings.curves;
    w.animationSelectNo = settings.animationSelectNo;
    w.randomTime = settings.randomTime;
    w.speed = settings.speed;
    Ref<SpinWheel> ref(&w);

    SceneObject& p = createObject("Spin Panel", &canvas);
    p.addComponent<UiRect>().stretch();
    p.addComponent<Panel>(Color(0.02f, 0.03f, 0.05f, 0.88f));
    label(p, "Title", "LUCKY WHEEL", 48, {0.5f, 1}, {0, -70}, {800, 70}, kGold, true);
    w.mainTimerText = label(p, "Timer", "", 26, {0.5f, 1}, {0, -122}, {700, 40}, Color::white(), true);

    // The buttons, on the right.
    const Vec2 right(1, 0.5f);
    SceneObject& pulse = node(p, "Spin Button Glow", right, {-250, 70}, {300, 104});
    pulse.addComponent<UiImage>(kAccent);
    pulse.addComponent<GlowPulse>();
    w.SpinButtonAnim = pulse;
    SceneObject& spin = button(p, "Free Spin Button", "", right, {-250, 70}, {284, 88}, Tone::Go, 30, [ref] {
        if (SpinWheel* s = ref.get()) s->Spin();
    });
    spin.findChild("Label")->setActive(false);
    w.SpinButton = spin.component<Button>();
    w.SpinText = label(spin, "Spin Text", "FREE SPIN", 30, {0.5f, 0.5f}, {16, 0}, {230, 60}, Color::white(), true);
    w.SpinButtonTimerText = label(spin, "Spin Timer", "", 20, {0.5f, 0.5f}, {20, 0}, {230, 60}, Color::white(), true);
    SceneObject& clock = node(spin, "Timer Icon", {0, 0.5f}, {34, 0}, {36, 36});
    clock.addComponent<UiImage>(clockPicture());
    w.TimerIcon = clock;
    // The star and the clock share one spot at the button's left, so showing both at once would
    // overlap them.
    SceneObject& star = node(spin, "Spin Icon", {0, 0.5f}, {34, 0}, {40, 40});
    star.addComponent<UiImage>(starPicture());
    w.SpinIcon = star;
    SceneObject& video = button(p, "Video Spin Button", "Spin with Video", right, {-250, -50}, {284, 76}, Tone::Video, 24,
                                [ref] {
                                    if (SpinWheel* s = ref.get()) s->SpinWithRewardedAd();
                                });
    w.videoSpinButton = video.component<Button>();
    label(p, "Hint", "One free spin a day. A video spins again at any time.", 18, right, {-250, -130}, {340, 56},
          Color(0.8f, 0.82f, 0.9f, 1));
    button(p, "Close Button", "Close", {0.5f, 0}, {0, 56}, {220, 60}, Tone::Neutral, 24,
           menu([](GarageUI& u) { u.BackToMainMenu(); }));

    // Over the buttons while the wheel turns; the wheel itself stays bright above it.
    SceneObject& bg = createObject("Spin Bg", &p);
    bg.addComponent<UiRect>().stretch();
    bg.addComponent<UiImage>(Color(0.01f, 0.01f, 0.02f, 0.55f));
    bg.setActive(false);
    w.SpinBg = bg;

    const Vec2 centre(-170, -40);
    const float size = 470;
    // Radius 257 against the wheel's 235: the band of lights starts at 231.3, just under the
    // wheel's edge, so no gap shows between them.
    SceneObject& lights = node(p, "Wheel Lights", {0.5f, 0.5f}, centre, {size + 44, size + 44});
    lights.addComponent<WheelLights>().wheel = ref;
    SceneObject& wheel = node(p, "Wheel", {0.5f, 0.5f}, centre, {size, size});
    WheelFace& face = wheel.addComponent<WheelFace>();
    face.segments = count;
    face.raycastTarget = false;
    WheelSegmentLayout& layout = wheel.addComponent<WheelSegmentLayout>();
    layout.radius = size * 0.18f;
    layout.labelRadius = size * 0.36f;
    w.rotateTransfrom = wheel;
    const Sprite coins = coinsPicture(), jackpot = starPicture();
    int biggest = 0;
    // Strictly greater keeps the first of equal top prizes: 100, 500, 500 gives the star to
    // segment 1.
    for (int i = 1; i < count; ++i)
        if (settings.prizes[size_t(i)] > settings.prizes[size_t(biggest)]) biggest = i;
    for (int i = 0; i < count; ++i) {
        SceneObject& seg = node(wheel, "Segment " + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {60, 60});
        seg.addComponent<UiImage>(i == biggest ? jackpot : coins).raycastTarget = false;
        // The four lists filled in this loop share the index i, so a segment, its picture and its
        // number stay matched.
        layout.segments.emplace_back(seg.component<UiRect>());
        w.ChildTransform.emplace_back(seg);
        Text& t = label(seg, "Prize", "", 22, {0.5f, 0.5f}, {0, 0}, {96, 30}, Color::white(), true);
        t.wrap = false;
        w.RewardText.emplace_back(t);
        layout.labels.emplace_back(t.object().component<UiRect>());
    }
    // A sibling of the wheel, not a child, so the wheel's rotation leaves it still.
    SceneObject& hub = node(p, "Hub", {0.5f, 0.5f}, centre, {70, 70});
    hub.addComponent<WheelHub>();
    // The pointer's middle lies 245 above the wheel's. Its hinge comes out at 266 and its tip at
    // 210, inside the wheel's radius of 235 and past the gold rim.
    SceneObject& pointer = node(p, "Pointer", {0.5f, 0.5f}, centre + Vec2(0, size * 0.5f + 10), {44, 70});
    WheelPointer& arrow = pointer.addComponent<WheelPointer>();
    arrow.wheel = wheel;
    arrow.segments = count;
    // The wheel starts with segment 0 under the pointer.
    wheel.transform().setLocalRotation(math::euler(0, 0, 90));

    g.SpinPanel = p;
    p.setActive(false);

    // What the spin paid, for five seconds.
    SceneObject& given = createObject("Spin Reward Given Panel", &canvas);
    given.addComponent<UiRect>().stretch();
    given.addComponent<Panel>(Color(0, 0, 0, 0.55f));
    SceneObject& box = node(given, "Box", {0.5f, 0.5f}, {0, 0}, {460, 340});
    style::Face& boxFace = box.addComponent<style::Face>(kCard);
    boxFace.sheen = false;
    boxFace.radius = 16;
    label(box, "Title", "YOU WON!", 40, {0.5f, 1}, {0, -46}, {400, 60}, kGold, true);
    SceneObject& won = node(box, "Reward Image", {0.5f, 0.5f}, {0, 30}, {110, 110});
    g.CurrentRewardImage = won.addComponent<UiImage>(coins);
    w.rewardGivenText = label(box, "Amount", "", 32, {0.5f, 0}, {0, 118}, {400, 44}, Color::white(), true);
    button(box, "Collect Button", "Collect", {0.5f, 0}, {0, 52}, {200, 56}, Tone::Go, 24, [ref] {
        if (SpinWheel* s = ref.get()) s->CloseRewardGivenPanel();
    });
    g.SpinRewardGivenPanel = given;
    given.setActive(false);
}

// Each day gets a slot with a glow, a card and two buttons, and an entry in each of the manager's
// lists, where the index is the day counted from 0. The main menu has to be on the canvas before
// this runs: without its daily bonus button no countdown text is made and mainTimer is not set
// here.
void buildDailyRewardCalendar(SceneObject& canvas, GarageUI& g) {
    const RewardSettings::Daily& settings = RewardSettings::standard().daily;

    SceneObject& managerObject = createObject("Daily Reward Manager");
    // Like the wheel's, this manager lives outside its panel, so hiding the panel does not
    // deactivate it.
    Daily_Reward_Manager& m = managerObject.addComponent<Daily_Reward_Manager>();
    AudioSource& audio = managerObject.addComponent<AudioSource>();
    audio.setPlayOnWake(false);
    m.msToWait = settings.msToWait;
    m.buttonClickSound = ClipLibrary::get("buttonClick");
    m.UImanager = g;

    SceneObject& p = createObject("Daily Bonus Panel", &canvas);
    p.addComponent<UiRect>().stretch();
    p.addComponent<Panel>(Color(0.02f, 0.03f, 0.05f, 0.86f));
    label(p, "Title", "DAILY BONUS", 48, {0.5f, 1}, {0, -80}, {800, 70}, kGold, true);
    label(p, "Subtitle", "Come back every day: the rewards grow, and days 4 and 7 bring a bike.", 22, {0.5f, 1},
          {0, -130}, {1000, 36}, Color(0.85f, 0.87f, 0.92f, 1));

    const Sprite coins = coinsPicture(), bike = bikePicture(), tick = tickPicture();
    const int n = int(settings.days.size());
    const float w = 152, gap = 14;
    // Middle of the first card, with the row centred: seven days take 7 x 152 + 6 x 14 = 1148, so
    // the cards run from -498 to 498 in steps of 166.
    const float left = -(float(n) * w + float(n - 1) * gap) / 2 + w / 2;
    for (int i = 0; i < n; ++i) {
        const RewardSettings::Day& day = settings.days[size_t(i)];
        DailyRewardInfo info;
        info.DayInfo = day.title;
        info.RewardAmount = day.amount;
        info.RewardImage = day.picture == "bike" ? bike : coins;
        info.RewardCollectAudioClip = ClipLibrary::get(day.sound);
        m.TotalReward.push_back(info);

        const float x = left + float(i) * (w + gap);
        SceneObject& slot = node(p, "Day " + std::to_string(i + 1), {0.5f, 0.5f}, {x, -10}, {w, 300});
        SceneObject& glow = node(slot, "Glow", {0.5f, 0.5f}, {0, 0}, {w + 16, 316});
        style::Face& glowFace = glow.addComponent<style::Face>(kAccent);
        glowFace.sheen = false;
        glowFace.radius = 16;
        glow.addComponent<GlowPulse>();
        glow.setActive(false);
        m.circleGlowClass.circleGlow.emplace_back(glow);
        SceneObject& card = createObject("Card", &slot);
        card.addComponent<UiRect>().stretch();
        style::Face& cardImage = card.addComponent<style::Face>(kCard);
        cardImage.sheen = false;
        cardImage.radius = 12;
        // Placed on the slot, the parent of both glow and card, so the pop scales the two
        // together.
        DayCardLook& look = slot.addComponent<DayCardLook>();
        look.day = i;
        look.card = cardImage;

        m.TitleText.emplace_back(&label(card, "Title", "", 26, {0.5f, 1}, {0, -26}, {w, 36}, Color::white(), true));
        SceneObject& pic = node(card, "Picture", {0.5f, 1}, {0, -100}, {96, 96});
        look.picture = pic.addComponent<UiImage>(info.RewardImage);
        if (day.picture == "bike") look.bike = Daily_Reward_Manager::bikeOfDay(i);
        SceneObject& mark = node(card, "Claimed Mark", {0.5f, 1}, {44, -66}, {44, 44});
        mark.addComponent<UiImage>(tick);
        mark.setActive(false);
        look.tick = mark;
        m.RewardAmount.emplace_back(&label(card, "Amount", "", 28, {0.5f, 1}, {0, -166}, {w, 34}, kGold, true));
        if (day.picture == "bike")
            label(card, "Bike Gift", "+ a bike", 18, {0.5f, 1}, {0, -192}, {w, 24}, Color(1, 0.6f, 0.4f, 1));
        m.StatusText.emplace_back(&label(card, "Status", "", 18, {0.5f, 0}, {0, 70}, {w - 8, 28}));

        // No action is attached here beyond the click sound; the button goes into the manager's
        // list.
        SceneObject& claim = button(card, "Claim Button", Daily_Reward_Manager::kClaim, {0.5f, 0}, {0, 30}, {w - 20, 46},
                                    Tone::Go, 22, nullptr);
        claim.setActive(false);
        m.DailyRewardButtons.emplace_back(claim);
        Ref<Daily_Reward_Manager> ref(&m);
        // Takes the same place as the claim button; both start hidden, and showing both would
        // overlap them.
        SceneObject& video = button(card, "Video Claim Button", "Watch Video", {0.5f, 0}, {0, 30}, {w - 16, 46}, Tone::Video,
                                    style::kSmallSize, [ref] {
                                        if (Daily_Reward_Manager* d = ref.get()) d->DailyRewardByAd();
                                    });
        video.setActive(false);
        m.DailyRewardByAdButton.emplace_back(video);
    }
    button(p, "Close Button", "Close", {0.5f, 0}, {0, 70}, {220, 60}, Tone::Neutral, 24,
           menu([](GarageUI& u) { u.BackToMainMenu(); }));
    m.DailyRewardPanel = p;
    g.dailyBonusPanel = p;
    p.setActive(false);

    // The countdown under the main menu's daily bonus button.
    if (SceneObject* entry = canvas.findChild("Main Menu Panel/Daily Bonus Button")) {
        // Inside the button's lower edge, clear of the caption and of the buttons beside it.
        Text& t = label(*entry, "Timer", "", 14, {0.5f, 0}, {0, 9}, {220, 16}, kGold, true);
        m.mainTimer = t;
    }
}

}  // namespace qf::content
