/*
 * Builds the daily bonus calendar: a manager object, a full-screen panel and one card for each day
 * in the reward settings. For each day buildDailyRewardCalendar appends the card's texts, buttons,
 * glow and reward to the manager's lists, so one index means the same day in all of them. From
 * then on a DayCardLook on each card reads the number of claimed days every frame and sets tint,
 * tick and pop from it. The coin, bike and tick pictures are painted in code, by layering shapes
 * given as signed distances.
 */
#include "content/RewardPanels.h"

#include <cmath>
#include <functional>
#include <string>

#include "content/RewardSettings.h"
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
#include "ui/GarageUI.h"

namespace qf::content {
namespace {

const Color kCard(0.12f, 0.15f, 0.23f, 0.96f);
const Color kGold(1.0f, 0.78f, 0.2f, 1);
const Color kAccent(0.98f, 0.62f, 0.12f, 1);
const Color kGood(0.2f, 0.72f, 0.35f, 1);
const Color kVideo(0.2f, 0.45f, 0.9f, 1);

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

// Looks the garage UI up at the moment of the click, so the callback may be made before it exists
// and does nothing without it.
std::function<void()> menu(std::function<void(GarageUI&)> fn) {
    return [fn = std::move(fn)] {
        if (GarageUI* g = GarageUI::Instance.get()) fn(*g);
    };
}

// An empty fn adds no click handler, which leaves the button for others to wire.
SceneObject& button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                    Vec2 size, Color color, int textSize, std::function<void()> fn) {
    SceneObject& o = node(parent, name, anchor, pos, size);
    o.addComponent<UiImage>(color);
    SceneObject& l = createObject("Label", &o);
    l.addComponent<UiRect>().stretch();
    Text& t = l.addComponent<Text>(text, textSize, TextAnchor::MiddleCenter);
    t.bold = true;
    Button& b = o.addComponent<Button>();
    if (fn) b.onClick.add(std::move(fn));
    return o;
}

// ---------------------------------------------------------------- pictures

using Shade = std::function<Color(float x, float y)>;  // x, y in [-1, 1], y up

// Calls shade once per pixel, at its centre. For n = 96 the first column is x = -0.99, and row 0
// is y = +0.99, because image rows run down while y points up.
Sprite picture(int n, const Shade& shade) {
    auto img = std::make_shared<Image>(n, n, Color::clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            img->setPixel(x, y, shade((float(x) + 0.5f) / float(n) * 2 - 1, 1 - (float(y) + 0.5f) / float(n) * 2));
    Sprite s;
    s.image = img;
    return s;
}

// Soft-edged coverage of a signed distance (negative inside), in picture units.
float cover(float d, float edge = 0.03f) { return std::clamp(0.5f - d / edge, 0.0f, 1.0f); }

// Lays c on top of below with coverage a, for colours not multiplied by their alpha. Half-covered
// white on opaque black gives opaque mid grey; on a clear pixel it gives white at alpha 0.5, so
// soft edges do not darken.
Color over(Color below, Color c, float a) {
    a *= c.a;
    const float out = a + below.a * (1 - a);
    // Nothing visible in either layer; returning here avoids dividing by zero in mix.
    if (out <= 0) return Color::clear();
    auto mix = [&](float top, float bottom) { return (top * a + bottom * below.a * (1 - a)) / out; };
    return Color(mix(c.r, below.r), mix(c.g, below.g), mix(c.b, below.b), out);
}

// A stack of gold coins.
Sprite coinsPicture() {
    return picture(96, [](float x, float y) {
        Color c = Color::clear();
        // Painted in this order, so the last and highest coin covers the ones below it.
        const float centres[][2] = {{-0.32f, -0.48f}, {0.3f, -0.5f}, {-0.02f, -0.2f}, {0.0f, 0.16f}};
        for (const auto& p : centres) {
            const float dx = (x - p[0]) / 0.46f, dy = (y - p[1]) / 0.3f;
            // The scaled radius is 1 on the rim of the ellipse. Multiplying by the half height 0.3
            // brings the difference back to about picture units, which cover expects.
            const float d = (std::sqrt(dx * dx + dy * dy) - 1) * 0.3f;
            c = over(c, Color(0.62f, 0.42f, 0.06f, 1), cover(d));
            const float inner = (std::sqrt(dx * dx + dy * dy) - 0.78f) * 0.3f;
            // Lights the coin from above: with dx = 0, dy = 0.78 reaches the limit of 1, while dy
            // = -0.78 gives about 0.48.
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
            // The distance to a circle of radius 0.3, less 0.08, makes a tyre from 0.22 to 0.38;
            // the next line fills the hub.
            c = over(c, Color(0.1f, 0.1f, 0.12f, 1), cover(std::abs(r - 0.3f) - 0.08f));
            c = over(c, Color(0.75f, 0.78f, 0.82f, 1), cover(r - 0.08f));
        }
        // A thick line with round ends: h is the nearest place on the line from a to b, held to
        // 0..1, and w is half the thickness. The two ends must differ, or the division is by zero.
        auto segment = [&](float ax, float ay, float bx, float by, float w, Color col) {
            const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
            const float h = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            c = over(c, col, cover(std::hypot(px - vx * h, py - vy * h) - w));
        };
        const Color body(0.95f, 0.35f, 0.15f, 1);
        // Later parts cover earlier ones, so the body hides the upper end of the rear strut.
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
        // The edge is wider than the default because a pixel is larger here: 2 / 64 = 0.031, so
        // 0.05 softens over about 1.6 pixels.
        Color c = over(Color::clear(), Color(0.18f, 0.68f, 0.32f, 1), cover(std::hypot(x, y) - 0.92f, 0.05f));
        auto segment = [&](float ax, float ay, float bx, float by) {
            const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
            const float h = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            c = over(c, Color::white(), cover(std::hypot(px - vx * h, py - vy * h) - 0.11f, 0.05f));
        };
        // Both strokes share the point (-0.12, -0.32), and their round ends close the corner of
        // the tick.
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
    // Counts from 0, like the manager's lists, and is compared directly with the number of claimed
    // days.
    int day = 0;
    Ref<UiImage> card, picture;
    Ref<SceneObject> tick;

    void onFrame() override {
        Daily_Reward_Manager* m = Daily_Reward_Manager::Instance.get();
        if (!m) return;
        const int c = m->CheckCollected();
        // When the count goes from 2 to 3, the card with day 2 pops and asks for the sound; the
        // others do not match, so it plays once. The first reading is only stored, as last_ is
        // still -1, so earlier claims do not pop.
        if (last_ >= 0 && c != last_ && day == last_) {
            pop_ = 1;
            m->PlayCollectRewardAudioClip();
        }
        last_ = c;
        const bool claimed = day < c, current = day == c;
        if (UiImage* img = card.get())
            img->color = current ? Color(0.2f, 0.24f, 0.36f, 0.98f) : claimed ? Color(0.09f, 0.2f, 0.14f, 0.96f) : kCard;
        if (UiImage* p = picture.get()) p->color = claimed ? Color(1, 1, 1, 0.45f) : current ? Color::white() : Color(0.75f, 0.75f, 0.8f, 0.8f);
        if (SceneObject* t = tick.get()) t->setActive(claimed);
        // Falls from 1 to 0 in 0.4 s of unscaled time, so it runs even with the game's time
        // stopped.
        pop_ = std::max(0.0f, pop_ - Time::unscaledDeltaTime() * 2.5f);
        // Half a sine wave: the scale is 1 at both ends and peaks at 1.12 halfway, so the card
        // returns to its size without a jump.
        const float s = 1 + 0.12f * std::sin(pop_ * 3.14159f);
        transform().setLocalScale(Vec3(s, s, 1));
    }

private:
    int last_ = -1;
    float pop_ = 0;
};

// The current day's glow breathes.
class GlowPulse : public Component {
public:
    void onFrame() override {
        t_ += Time::unscaledDeltaTime();
        // Only alpha changes, between 0.2 and 0.9, with a cycle of about 2 s; the colour stays as
        // built.
        if (UiImage* img = object().component<UiImage>()) img->color.a = 0.55f + 0.35f * std::sin(t_ * 3.2f);
    }

private:
    float t_ = 0;
};

}  // namespace

void buildDailyRewardCalendar(SceneObject& canvas, GarageUI& g) {
    const RewardSettings::Daily& settings = RewardSettings::standard().daily;

    // The manager is not a child of the panel, so hiding the panel does not switch it off.
    SceneObject& managerObject = createObject("Daily Reward Manager");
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

    // Painted once ahead of the loop, since each is a pass over every pixel; the cards share the
    // results.
    const Sprite coins = coinsPicture(), bike = bikePicture(), tick = tickPicture();
    const int n = int(settings.days.size());
    const float w = 152, gap = 14;
    // Centre of the first card, with the row centred on the panel. For 7 days the row is 7 * 152 +
    // 6 * 14 = 1148 wide, so the cards run from -498 to 498 in steps of 166.
    const float left = -(float(n) * w + float(n - 1) * gap) / 2 + w / 2;
    for (int i = 0; i < n; ++i) {
        const RewardSettings::Day& day = settings.days[size_t(i)];
        DailyRewardInfo info;
        info.DayInfo = day.title;
        info.RewardAmount = day.amount;
        // Any picture name other than "bike" shows the coins.
        info.RewardImage = day.picture == "bike" ? bike : coins;
        info.RewardCollectAudioClip = ClipLibrary::get(day.sound);
        m.TotalReward.push_back(info);

        const float x = left + float(i) * (w + gap);
        SceneObject& slot = node(p, "Day " + std::to_string(i + 1), {0.5f, 0.5f}, {x, -10}, {w, 300});
        // Larger than the card by 16 both ways, which leaves a rim of 8 around it. It is made
        // before the card and starts hidden.
        SceneObject& glow = node(slot, "Glow", {0.5f, 0.5f}, {0, 0}, {w + 16, 316});
        glow.addComponent<UiImage>(kAccent);
        glow.addComponent<GlowPulse>();
        glow.setActive(false);
        m.circleGlowClass.circleGlow.emplace_back(glow);
        SceneObject& card = createObject("Card", &slot);
        card.addComponent<UiRect>().stretch();
        UiImage& cardImage = card.addComponent<UiImage>(kCard);
        // Placed on the slot rather than the card, so the pop scales the glow along with it.
        DayCardLook& look = slot.addComponent<DayCardLook>();
        look.day = i;
        look.card = cardImage;

        m.TitleText.emplace_back(&label(card, "Title", "", 26, {0.5f, 1}, {0, -26}, {w, 36}, Color::white(), true));
        SceneObject& pic = node(card, "Picture", {0.5f, 1}, {0, -100}, {96, 96});
        look.picture = pic.addComponent<UiImage>(info.RewardImage);
        SceneObject& mark = node(card, "Claimed Mark", {0.5f, 1}, {44, -66}, {44, 44});
        mark.addComponent<UiImage>(tick);
        mark.setActive(false);
        look.tick = mark;
        m.RewardAmount.emplace_back(&label(card, "Amount", "", 28, {0.5f, 1}, {0, -166}, {w, 34}, kGold, true));
        if (day.picture == "bike")
            label(card, "Bike Gift", "+ a bike", 18, {0.5f, 1}, {0, -192}, {w, 24}, Color(1, 0.6f, 0.4f, 1));
        m.StatusText.emplace_back(&label(card, "Status", "", 18, {0.5f, 0}, {0, 70}, {w - 8, 28}));

        // Gets no handler here and is handed to the manager below. It takes the same place as the
        // video button, so only one of the two should show at a time; both start hidden.
        SceneObject& claim = button(card, "Claim Button", Daily_Reward_Manager::kClaim, {0.5f, 0}, {0, 30}, {w - 20, 46},
                                    kGood, 22, nullptr);
        claim.setActive(false);
        m.DailyRewardButtons.emplace_back(claim);
        Ref<Daily_Reward_Manager> ref(&m);
        SceneObject& video = button(card, "Video Claim Button", "Watch Video", {0.5f, 0}, {0, 30}, {w - 20, 46}, kVideo,
                                    18, [ref] {
                                        if (Daily_Reward_Manager* d = ref.get()) d->DailyRewardByAd();
                                    });
        video.setActive(false);
        m.DailyRewardByAdButton.emplace_back(video);
    }
    button(p, "Close Button", "Close", {0.5f, 0}, {0, 70}, {220, 60}, Color(0.13f, 0.16f, 0.24f, 0.95f), 24,
           menu([](GarageUI& u) {
               u.ButtonSound();
               u.BackToMainMenu();
           }));
    // The manager and the garage UI both refer to this one panel.
    m.DailyRewardPanel = p;
    g.dailyBonusPanel = p;
    p.setActive(false);

    // The countdown under the main menu's daily bonus button.
    if (SceneObject* entry = canvas.findChild("Main Menu Panel/Daily Bonus Button")) {
        // Reached only if the main menu's button is already on the canvas, so that menu has to be
        // built first; otherwise mainTimer is left unset.
        Text& t = label(*entry, "Timer", "", 16, {0.5f, 0}, {0, -12}, {220, 22}, kGold, true);
        m.mainTimer = t;
    }
}

}  // namespace qf::content
