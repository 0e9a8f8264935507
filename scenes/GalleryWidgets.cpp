/*
 * Builds a canvas of live controls and wires their events to one another. Helpers place a rect by
 * its distance from the parent's top-left corner and put text on a child of its own, so the layout
 * reads as plain offsets down the panel. The slider writes to its caption, the buttons and list
 * items report to one shared status text, and the gauges run on self-restarting tweens. Listeners
 * outlive the builder, so they capture Ref handles and values, never references to its locals.
 */
#include "scenes/GalleryWidgets.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "ui/FpsDisplay.h"

namespace qf::content {
namespace {

constexpr float kColumn = 400;  // width of the widget column
const Color kAccent{1.0f, 0.72f, 0.2f, 1};

// A rect pinned to the top-left of its parent, `top` units down from the top edge.
SceneObject& place(SceneObject& parent, const std::string& name, float left, float top, Vec2 size) {
    SceneObject& o = createObject(name, &parent);
    // Anchor and pivot are both the top-left corner and y grows upwards, hence the minus sign:
    // left 20 and top 56 become the position (20, -56).
    o.addComponent<UiRect>(Vec2(0, 1), Vec2(left, -top), size, Vec2(0, 1));
    return o;
}

Text& label(SceneObject& parent, const std::string& text, int size, TextAnchor align = TextAnchor::MiddleLeft,
            Color color = Color::white()) {
    // The text gets its own stretched child, so the parent is free to carry a background image.
    SceneObject& o = createObject("Label", &parent);
    o.addComponent<UiRect>().stretch(8, 8, 0, 0);
    Text& t = o.addComponent<Text>(text, size, align);
    t.color = color;
    return t;
}

// A soft-edged disc, so the radial fill reads as a ring gauge.
ImagePtr discImage(int size) {
    auto img = std::make_shared<Image>(size, size, Color::clear());
    // The radius in pixels, 64 for a 128-pixel image, which is also the centre's coordinate on
    // both axes.
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half pixel measures from the pixel's centre, which keeps the disc symmetric.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Two ramps, each one pixel wide: outer fades at the rim, inner at the edge of a hole
            // of 0.62 times the radius. The smaller one wins, which leaves a ring. For size 128
            // the hole's radius is 39.68, so a distance of 40 gives alpha 0.32, 50 gives 1, and
            // 63.6 gives 0.4.
            float outer = math::clamp01(r - d), inner = math::clamp01(d - r * 0.62f);
            img->setPixel(x, y, Color(1, 1, 1, std::min(outer, inner)));
        }
    return img;
}

// Sweeps a fill from 0 to 1 again and again while the image lives.
void sweep(UiImage& img, float seconds) {
    // The tween is bound to the image and the callbacks check the handle as well, so nothing
    // touches an image that has been destroyed.
    Ref<UiImage> ref(img);
    Engine::current()
        .tweens()
        .value(&img, 0, 1, seconds)
        .setEase(Ease::InOutSine)
        .onUpdate([ref](float v) {
            if (UiImage* i = ref.get()) i->setFillAmount(v);
        })
        .onComplete([ref, seconds] {
            // Starts a fresh tween with the same duration, so the fill drops from 1 back to 0 and
            // rises again. The chain ends when the image is gone.
            if (UiImage* i = ref.get()) sweep(*i, seconds);
        });
}

Button& button(SceneObject& parent, const std::string& name, const std::string& text, float top, float width = 180) {
    // Buttons start 20 in from the left, so the default width ends at 200 and leaves 10 units
    // before the status text at 210. A height of 44 leaves 8 units between buttons placed 52
    // apart.
    SceneObject& o = place(parent, name, 20, top, {width, 44});
    o.addComponent<UiImage>(Color(0.2f, 0.45f, 0.85f, 1));
    label(o, text, 20, TextAnchor::MiddleCenter);
    return o.addComponent<Button>();
}

}  // namespace

void addGalleryWidgets(SceneObject& root) {
    SceneObject& canvasObject = createObject("Gallery UI", &root);
    // Draws above canvases that have a lower sorting order.
    canvasObject.addComponent<Canvas>().sortingOrder = 10;

    // Panel down the left side.
    SceneObject& panel = createObject("Panel", &canvasObject);
    // Anchor and pivot at the middle of the left edge keep the panel centred vertically, 10 units
    // in from the side. The offsets of its children count from its own top edge, so they have to
    // fit within its height of 700.
    panel.addComponent<UiRect>(Vec2(0, 0.5f), Vec2(10, 0), Vec2(kColumn + 20, 700), Vec2(0, 0.5f));
    panel.addComponent<Panel>(Color(0.05f, 0.07f, 0.12f, 0.82f));

    SceneObject& title = place(panel, "Title", 0, 8, {kColumn, 40});
    // 26 is the base size; the size tag overrides it for the last words.
    label(title, "<b>Widgets</b> <color=#ffb833>of the garage</color> <size=14>and HUD</size>", 26);

    // Radial fill that sweeps round, beside a horizontal gauge and its own reading.
    SceneObject& ring = place(panel, "Radial Fill", 20, 56, {96, 96});
    UiImage& ringImage = ring.addComponent<UiImage>(Sprite{discImage(128)}, kAccent);
    // The fill starts at 0, so the full ring does not show before the first tween tick.
    ringImage.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 0);
    sweep(ringImage, 3.0f);

    SceneObject& gaugeBack = place(panel, "Gauge", 136, 70, {250, 22});
    gaugeBack.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
    // The fill is a child of its own because filling cuts the image it is set on, while the faint
    // track behind has to stay whole.
    SceneObject& gauge = createObject("Fill", &gaugeBack);
    gauge.addComponent<UiRect>().stretch();
    UiImage& gaugeFill = gauge.addComponent<UiImage>(Color(0.3f, 0.85f, 0.4f, 1));
    gaugeFill.setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 0);
    sweep(gaugeFill, 4.0f);
    SceneObject& gaugeCaption = place(panel, "Gauge Caption", 136, 100, {250, 36});
    label(gaugeCaption, "fuel gauge and ring", 16, TextAnchor::MiddleLeft, Color(0.8f, 0.8f, 0.8f, 1));

    // Slider with its value written beside it.
    SceneObject& sliderObject = place(panel, "Slider", 20, 170, {220, 28});
    sliderObject.addComponent<UiImage>(Color(1, 1, 1, 0.15f));
    Slider& slider = sliderObject.addComponent<Slider>();
    SceneObject& fill = createObject("Fill", &sliderObject);
    UiRect& fillRect = fill.addComponent<UiRect>();
    fillRect.stretch();
    fill.addComponent<UiImage>(kAccent);
    SceneObject& handle = createObject("Handle", &sliderObject);
    UiRect& handleRect = handle.addComponent<UiRect>();
    // The anchors span the track's height but have no width, so the size is 16 across and the
    // track's 28 plus 8 in height, 36 in all.
    handleRect.anchorMin = {0, 0};
    handleRect.anchorMax = {0, 1};
    handleRect.sizeDelta = {16, 8};
    handle.addComponent<UiImage>(Color::white());
    slider.fillRect = fillRect;
    slider.handleRect = handleRect;
    SceneObject& sliderCaption = place(panel, "Slider Value", 250, 166, {160, 36});
    Text& sliderText = label(sliderCaption, "", 18);
    Ref<Text> sliderTextRef(sliderText);
    // Added before setValue below, so the listener is already in place for the initial value. The
    // caption is created empty and nothing else writes to it; 0.6 reads as "Volume 0.60".
    slider.onValueChanged.add([sliderTextRef](float v) {
        if (Text* t = sliderTextRef.get()) t->text = "Volume " + format::fixed(v, 2);
    });
    slider.setValue(0.6f);

    // A click counter, a hold button that reports its state, and the click sound.
    SceneObject& status = place(panel, "Status", 210, 222, {190, 150});
    Text& statusText = label(status, "Press a button", 18, TextAnchor::UpperLeft, Color(0.85f, 0.9f, 1, 1));
    Ref<Text> statusRef(statusText);
    // Copied into the listeners below. It holds no more than the handle, so the copies stay valid
    // after this function returns.
    auto say = [statusRef](const std::string& s) {
        if (Text* t = statusRef.get()) t->text = s;
    };

    Button& click = button(panel, "Button", "Click", 222);
    // The count lives on the heap because the listener outlasts this function. It is raised before
    // the text is made, so the first click reads 1.
    auto clicks = std::make_shared<int>(0);
    click.onClick.add([say, clicks] { say("<b>Clicked</b> " + std::to_string(++*clicks) + " times"); });

    Button& hold = button(panel, "Hold Button", "Hold (pedal)", 274);
    // Press and release are separate events here, so the status follows the button's state while
    // it is held down.
    hold.onPress.add([say] { say("<color=#66ff66>Pedal held</color>"); });
    hold.onRelease.add([say] { say("Pedal released"); });

    Button& sound = button(panel, "Audio Button", "Play sound", 326);
    AudioSource& source = sound.object().addComponent<AudioSource>();
    Ref<AudioSource> sourceRef(source);
    sound.onClick.add([sourceRef, say] {
        if (AudioSource* s = sourceRef.get()) s->playOneShot(ClipLibrary::get("buttonClick"));
        // Outside the check, so the status changes even if the audio source has gone.
        say("Click sound");
    });

    // Scroll view of items; its button scrolls the last one into view.
    SceneObject& view = place(panel, "Scroll View", 20, 386, {360, 200});
    view.addComponent<UiImage>(Color(0, 0, 0, 0.35f));
    ScrollView& scroll = view.addComponent<ScrollView>();
    SceneObject& content = createObject("Content", &view);
    // As wide as the view, with a height of 0 to begin with. The 14 rows need 14 * 36 + 13 * 6 +
    // 16 = 598 units, about three times the view's 200, so there is something to scroll.
    UiRect& contentRect = content.addComponent<UiRect>(Vec2(0, 1), Vec2(0, 0), Vec2(360, 0), Vec2(0, 1));
    LayoutGroup& column = content.addComponent<LayoutGroup>(LayoutGroup::Kind::Vertical);
    column.paddingLeft = column.paddingTop = column.paddingBottom = 8;
    column.spacing = {0, 6};
    scroll.content = contentRect;
    // Ends up at the fourteenth row. The loop always runs, so the handle made from it below refers
    // to a real rect.
    UiRect* last = nullptr;
    for (int i = 1; i <= 14; ++i) {
        SceneObject& item = createObject("Item " + std::to_string(i), &content);
        // 344 is the content's 360 less 8 on either side.
        last = &item.addComponent<UiRect>(Vec2(0, 1), Vec2(0, 0), Vec2(344, 36));
        item.addComponent<UiImage>(i % 2 ? Color(1, 1, 1, 0.12f) : Color(1, 1, 1, 0.06f));
        label(item, "Level " + std::to_string(i) + (i == 14 ? "  <color=#ffb833>current</color>" : ""), 18);
        Button& pick = item.addComponent<Button>();
        // The row number is captured by value; a reference to the loop counter would dangle by the
        // time of the click.
        pick.onClick.add([say, i] { say("Level " + std::to_string(i) + " picked"); });
    }
    Ref<ScrollView> scrollRef(scroll);
    Ref<UiRect> lastRef(last);
    Button& toEnd = button(panel, "Scroll Button", "Scroll to current", 598, 220);
    toEnd.onClick.add([scrollRef, lastRef] {
        if (scrollRef && lastRef) scrollRef->scrollIntoView(*lastRef);
    });

    // Frame counter label at the top of the screen.
    FpsDisplay& fps = canvasObject.addComponent<FpsDisplay>();
    fps.textStyle.fontSize = 22;
    fps.textStyle.textColor = kAccent;
    fps.textStyle.bold = true;
}

}  // namespace qf::content
