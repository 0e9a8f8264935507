// Scripted presses in-process: the same module the command line's --press uses.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Panel.h"
#include "engine/ui/UiInspector.h"
#include "engine/ui/UiPressScript.h"
#include "tests/ui/UiScene.h"

using namespace qf;

namespace {

class UiPressScriptTest : public UiScene {};

TEST_F(UiPressScriptTest, QueuedPressesGoThroughThePointerInOrderAndACoverTakesThem) {
    Button& open = button(root, "Open", {200, 200}, {100, 60});
    Button& hidden = button(root, "Hidden", {500, 200}, {100, 60});
    box(makeCanvas("Front", 1), "Cover", {500, 200}, {140, 100}).addComponent<Panel>();
    int opens = 0, openPresses = 0, hiddens = 0;
    open.onClick.add([&] { ++opens; });
    open.onPress.add([&] { ++openPresses; });  // only a pointer presses; click() does not
    hidden.onClick.add([&] { ++hiddens; });

    UiPressScript& script = engine.addModule(std::make_unique<UiPressScript>(std::vector<std::string>{"Open"}));
    script.add("Hidden");
    script.add("Open");
    frames(20);  // shown for a third of a second: nothing yet
    EXPECT_EQ(opens, 0);
    frames(200);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(openPresses, 2);
    EXPECT_EQ(hiddens, 0);
    EXPECT_TRUE(script.presses()[0].clicked);
    EXPECT_FALSE(script.presses()[1].clicked);
    EXPECT_EQ(script.presses()[1].blockedBy, "Cover");
    EXPECT_EQ(UiInspector::findButton("Hidden"), &hidden);
}

}  // namespace
