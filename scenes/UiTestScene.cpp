/*
 * Lays out a fixed screen of widgets in different states, so that clicks, covering, hiding and
 * pausing can be tried out. Buttons add to shared counters, and a controller writes those to a
 * text line each frame. A second canvas with a higher sorting order lies over one of the buttons.
 * The late button starts hidden, and the controller brings it in after a delay.
 */
#include "scenes/UiTestScene.h"

#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace qf::content {
namespace {

// The controller keeps this alive through its shared pointer. The buttons hold plain pointers to
// the fields, so the controller must last as long as they can be clicked.
struct Clicks {
    int count = 0, covered = 0, later = 0;
};

// Shows the click counts and brings in the late button.
class UiTestController : public Component {
public:
    std::shared_ptr<Clicks> clicks;
    Ref<Text> counter;
    Ref<SceneObject> later;

    void onFrame() override {
        if (Text* t = counter.get())
            t->text = "Count " + std::to_string(clicks->count) + ", Covered " + std::to_string(clicks->covered) +
                      ", Later " + std::to_string(clicks->later);
        // Unscaled time lets the button appear even after Pause has set the time scale to 0. The
        // activeSelf test stops it from being activated again on each frame.
        if (SceneObject* l = later.get(); l && !l->activeSelf() && Time::unscaledTime() >= 1.5) l->setActive(true);
    }
};

// The centre is measured from the anchor at (0, 0), and the helpers below place their widgets
// through this one.
SceneObject& box(SceneObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(Vec2(0, 0), centre, size);
    return o;
}

Text& text(SceneObject& parent, const std::string& name, const std::string& s, Vec2 centre) {
    return box(parent, name, centre, {400, 40}).addComponent<Text>(s, 22);
}

// A null counter makes a button that counts nothing, for which the caller may add an action of its
// own. The name doubles as the label.
Button& button(SceneObject& parent, const std::string& name, Vec2 centre, int* counter) {
    SceneObject& o = box(parent, name, centre, {200, 60});
    o.addComponent<UiImage>(Color(0.2f, 0.45f, 0.85f, 1));
    SceneObject& label = createObject("Label", &o);
    label.addComponent<Text>(name, 22, TextAnchor::MiddleCenter);
    Button& b = o.addComponent<Button>();
    if (counter) b.onClick.add([counter] { ++*counter; });
    return b;
}

}  // namespace

void buildUiTestScene(Scene&) {
    auto clicks = std::make_shared<Clicks>();

    SceneObject& back = createObject("Back Canvas");
    back.addComponent<Canvas>().sortingOrder = 0;
    text(back, "Title", "<b>UI</b> <color=#ffcc00>test</color>", {640, 680});
    Text& counter = text(back, "Clicks", "", {640, 620});
    button(back, "Count", {200, 500}, &clicks->count);
    // Has the same centre as the blocker on the front canvas. That panel is 240 by 100 against the
    // button's 200 by 60, so it reaches 20 beyond each edge.
    button(back, "Covered", {500, 500}, &clicks->covered);
    SceneObject& later = button(back, "Later", {800, 500}, &clicks->later).object();
    later.setActive(false);
    Button& pause = button(back, "Pause", {1100, 500}, nullptr);
    // Changes the global time scale and audio pause, which nothing in this scene sets back.
    pause.onClick.add([] {
        Time::setTimeScale(0);
        AudioListener::setPause(true);
    });
    button(back, "Quit", {500, 380}, nullptr).onClick.add([] { Engine::current().quit(); });
    // Stays active and is drawn with an alpha of 0, unlike the hidden panel, which is switched off
    // as an object along with its text.
    button(back, "Faded", {800, 380}, nullptr).object().addComponent<CanvasGroup>().alpha = 0;
    Button& off = button(back, "Switched Off", {200, 380}, nullptr);
    off.setInteractable(false);

    SceneObject& hidden = box(back, "Hidden Panel", {640, 300}, {400, 100});
    hidden.addComponent<Panel>();
    text(hidden, "Secret", "not shown", {200, 50});
    hidden.setActive(false);

    box(back, "Fuel", {200, 200}, {200, 30}).addComponent<UiImage>(Color(0.9f, 0.6f, 0.1f, 1))
        .setFilled(UiImage::FillMethod::Horizontal, UiImage::FillOrigin::Left, 0.25f);
    Slider& volume = box(back, "Volume", {500, 200}, {200, 30}).addComponent<Slider>();
    volume.setValue(0.75f);
    box(back, "Picture", {800, 200}, {80, 80}).addComponent<RawImage>(std::make_shared<Image>(4, 4, Color::white()));

    SceneObject& front = createObject("Front Canvas");
    front.addComponent<Canvas>().sortingOrder = 1;
    box(front, "Blocker", {500, 500}, {240, 100}).addComponent<Panel>(Color(0, 0, 0, 0.6f));

    // onFrame reads clicks without a null check, so it must be set here, before the first frame.
    // The other two handles are tested before use.
    UiTestController& c = createObject("UI Test").addComponent<UiTestController>();
    c.clicks = clicks;
    c.counter = counter;
    c.later = later;
}

}  // namespace qf::content
