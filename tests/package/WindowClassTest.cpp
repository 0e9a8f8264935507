#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/GLRenderer.h"
#include "scenes/Scenes.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace qf;

std::string desktopEntryKey(const std::string& key) {
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/packaging/com.Velmora.Quillfarrow.desktop");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// A launcher groups a window under the desktop entry whose StartupWMClass is the
// window's class: the game's own window, opened as the game opens it, must carry it.
TEST(WindowClass, TheGameWindowCarriesTheDesktopEntrysClass) {
    const std::string wanted = desktopEntryKey("StartupWMClass");
    ASSERT_FALSE(wanted.empty()) << "the desktop entry names no StartupWMClass";

    Engine engine;
    bool headless = false;
    content::installModules(engine, headless);
    auto* gl = dynamic_cast<GLRenderer*>(engine.module<Renderer>());
    ASSERT_TRUE(gl && !headless) << "no window: this test needs a display (the test command gives one)";

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(gl->window(), &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(info.info.x11.display, info.info.x11.window, &hint), 0);
    const std::string name = hint.res_name ? hint.res_name : "", cls = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(cls, wanted);
    EXPECT_EQ(name, wanted);
}

}  // namespace
