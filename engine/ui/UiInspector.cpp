/*
 * Gives a view of the live UI by reading the scene and asking UiSystem. The object list comes from
 * walking each active root canvas depth first and classing every object by its enabled components,
 * and finding a button by name searches that list. Visibility is judged from the laid out draw
 * items instead, and the point queries go through the UI's own pointer routing. Without a UiSystem
 * the results are empty, null or false, except for pressPoint, which needs only the button's
 * frame.
 */
#include "engine/ui/UiInspector.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace qf {
namespace {

template <class T>
T* live(const SceneObject& o) {
    for (T* c : o.components<T>())
        if (c->enabled()) return c;
    return nullptr;
}

// Names from the outermost canvas down to o.
std::string pathOf(const SceneObject& o) {
    std::vector<const SceneObject*> chain;
    size_t top = 0;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        // Each canvas met on the way up overwrites top, so the outermost wins. For Label, Row,
        // Canvas, Root it ends at 2 and the path is Canvas/Row/Label; with no canvas it stays 0
        // and only o's own name is given.
        if (p->component<Canvas>()) top = chain.size();
        chain.push_back(p);
    }
    std::string out;
    for (size_t i = top + 1; i-- > 0;) out += chain[i]->name + (i ? "/" : "");
    return out;
}

UiObjectInfo describe(SceneObject& o) {
    UiObjectInfo info;
    info.object = &o;
    info.name = o.name;
    info.path = pathOf(o);
    // The first match decides the kind, so a button that also carries an image is listed as a
    // button. Panel has to be tested before UiImage, its base class.
    if (Button* b = live<Button>(o)) {
        info.kind = "button";
        info.interactable = b->interactable();
        if (UiSystem* ui = Engine::current().module<UiSystem>()) info.focused = ui->navigator().focused() == b;
    } else if (Slider* s = live<Slider>(o)) {
        info.kind = "slider";
        info.value = s->value();
    } else if (Text* t = live<Text>(o)) {
        info.kind = "text";
        info.text = t->richText ? RichText::strip(t->text) : t->text;
    } else if (live<RawImage>(o)) {
        info.kind = "raw-image";
    } else if (live<Panel>(o)) {
        info.kind = "panel";
    } else if (UiImage* img = live<UiImage>(o)) {
        info.kind = "image";
        if (img->type == UiImage::Type::Filled) info.fill = img->fillAmount();
    } else {
        info.kind = "panel";
    }
    return info;
}

void walk(SceneObject& o, const Canvas& root, std::vector<UiObjectInfo>& out) {
    // Checking the object's own flag is enough: objects() starts only from roots active in the
    // hierarchy, and stopping here drops the whole subtree.
    if (!o.activeSelf()) return;
    // A nested canvas is listed with its root (canvases() gives roots only); a disabled one shows nothing.
    if (const Canvas* own = o.component<Canvas>(); own && own != &root && !own->enabled()) return;
    out.push_back(describe(o));
    for (Transform* c : o.transform().children()) walk(c->object(), root, out);
}

}  // namespace

std::vector<UiObjectInfo> UiInspector::objects() {
    std::vector<UiObjectInfo> out;
    UiSystem* ui = Engine::current().module<UiSystem>();
    if (!ui) return out;
    for (Canvas* c : ui->canvases())
        if (c->object().activeInHierarchy()) walk(c->object(), *c, out);
    return out;
}

Button* UiInspector::findButton(std::string_view name) {
    // With duplicate names the first in walk order wins. A disabled Button component is not found,
    // but one that is merely not interactable is.
    for (const UiObjectInfo& info : objects())
        if (info.kind == "button" && info.name == name) return live<Button>(*info.object);
    return nullptr;
}

bool UiInspector::isShown(const Button& button) {
    Engine& engine = Engine::current();
    UiSystem* ui = engine.module<UiSystem>();
    const Canvas* canvas = button.object().componentInParent<Canvas>();
    if (!ui || !canvas || !button.isActiveAndEnabled()) return false;
    const Vec2 screen(float(engine.screen().width), float(engine.screen().height));
    const Graphic* target = button.targetGraphic.get();
    for (const UiSystem::Item& it : ui->layout(canvas->rootCanvas(), screen)) {
        bool mine = it.graphic == target;
        // An item counts when it is the target graphic, wherever that sits, or when its object is
        // the button's or lies below it. One such item with some area and some opacity is enough.
        for (const SceneObject* o = &it.graphic->object(); o && !mine; o = o->parent()) mine = o == &button.object();
        if (mine && it.rect.area() > 0 && it.alpha * it.graphic->color.a > 0) return true;
    }
    return false;
}

Vec2 UiInspector::pressPoint(const Button& button) {
    // The centre is returned even if something covers it; pressTargetAt tells which object would
    // take a press there.
    return UiRect::frameOf(button.object()).rect.center();
}

SceneObject* UiInspector::pressTargetAt(Vec2 p) {
    UiSystem* ui = Engine::current().module<UiSystem>();
    Component* c = ui ? ui->pressHandlerAt(p) : nullptr;
    return c ? &c->object() : nullptr;
}

}  // namespace qf

namespace qf {

SceneObject* UiInspector::hitAt(Vec2 p) {
    UiSystem* ui = Engine::current().module<UiSystem>();
    // This gives the graphic the pointer meets, while pressTargetAt gives the object whose handler
    // takes the press, which may be one of its parents.
    Graphic* g = ui ? ui->raycast(p) : nullptr;
    return g ? &g->object() : nullptr;
}

}  // namespace qf
