/*
 * Draws the loading picture on a given canvas and returns plain pointers to the panel and the
 * ring, which the scene owns, so a caller can hide the one and fill the other. The launch version
 * makes its own canvas and drops those pointers, so its ring stays empty.
 */
#include "screens/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "screens/UiIcons.h"
#include "screens/UiStyle.h"

namespace qf::content {

LoadingScreen buildLoadingScreen(SceneObject& canvas) {
    SceneObject& p = style::fill(canvas, "Loading Panel");
    p.addComponent<Panel>(Color(0.03f, 0.035f, 0.05f, 1));
    style::label(p, "Title", "QUILLFARROW", 54, {0.5f, 0.5f}, {0, 140}, {900, 80}, TextAnchor::MiddleCenter,
                 Color::white(), true);
    SceneObject& ring = style::node(p, "Loading Ring", {0.5f, 0.5f}, {0, -20}, {150, 150});
    ring.addComponent<UiImage>(iconSprite(Icon::Ring), style::kTrack);
    SceneObject& icon = style::fill(ring, "Loading Icon");
    UiImage& img = icon.addComponent<UiImage>(iconSprite(Icon::Ring), style::kAccent);
    // The same ring sprite lies underneath in the track colour; this accent copy starts at 0 and
    // covers it from the top as its fill grows.
    img.setFilled(UiImage::FillMethod::Radial360, UiImage::FillOrigin::Top, 0);
    style::label(p, "Loading Text", "Loading...", 26, {0.5f, 0.5f}, {0, -140}, {400, 40}, TextAnchor::MiddleCenter,
                 Color::white());
    return {&p, &img};
}

void buildLaunchScreen() {
    SceneObject& canvas = createObject("Launch Canvas");
    canvas.addComponent<Canvas>().sortingOrder = 10;
    buildLoadingScreen(canvas);
}

}  // namespace qf::content
