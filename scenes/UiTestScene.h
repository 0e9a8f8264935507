#pragma once

namespace qf {
class Scene;
}

namespace qf::content {

// "ui-test": a small interface for checking the command line's UI report and
// scripted presses. Two canvases; the front one holds a panel that covers the
// "Covered" button. "Count", "Covered" and "Later" count their clicks in the
// "Clicks" text; "Later" shows up 1.5 s (unscaled) after the start; "Pause" sets
// the time scale to 0 and pauses the audio; "Quit" quits;
// "Faded" is active but faded out. A hidden panel, a filled image, a
// slider, a raw image and a rich text complete the kinds the report knows.
void buildUiTestScene(Scene& scene);

}  // namespace qf::content
