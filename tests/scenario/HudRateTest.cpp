// The gameplay scene's yes/no rate panel and its analytics wrappers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"
#include "engine/core/Engine.h"
#include "gameplay/GameplayHooks.h"
#include "platform/AnalyticsSink.h"
#include "platform/TestAppServices.h"
#include "ui/CanvasManager.h"

namespace {

using namespace qf;

// Builds "City 1" headlessly, with the device services and the analytics sink replaced by
// recorders, then calls the HUD's handlers directly and compares what the recorders caught. Both
// recorders are locals reached through global pointers, so they are installed before the engine
// exists and unset after the inner scope has destroyed it.
TEST(HudRate, YesOpensTheGamesPageNoClosesThePanelAndTheWrappersSendTheirEvents) {
    TestAppServices device;
    AppServices::setCurrent(&device);
    RecordingAnalyticsSink sink;
    AnalyticsSink::setCurrent(&sink);
    {
        Engine engine;
        content::installHeadlessModules(engine);
        content::setGameplaySceneOptions({false});
        engine.registerScene(2, "City 1", content::buildGameplayScene);
        ASSERT_TRUE(engine.loadSceneNow("City 1"));
        for (int i = 0; i < 3; ++i) engine.advanceFrame(1.0f / 60);
        CanvasManager& hud = *CanvasManager::instance;
        ASSERT_TRUE(hud.rateUsPanel);
        // Opened by hand, so that the later check sees NotToRate close it and not a panel that was
        // hidden all along.
        hud.rateUsPanel->setActive(true);
        hud.YesToRate();
        EXPECT_EQ(device.openedUrls,
                  std::vector<std::string>{"https://store.velmora.example/app/quillfarrow?id=com.Velmora.Quillfarrow"});
        hud.NotToRate();
        EXPECT_FALSE(hud.rateUsPanel->activeSelf());

        hud.ButtonClick("Restart Game");
        hud.AnalyticsEvenetClick("Pause");
        const std::vector<RecordingAnalyticsSink::Event> expected = {
            {"Restart Game", {{"Button Name", "Restart Game"}}},
            {"ButtonPressed", {{"ScreenName", "GamePlay"}, {"ButtonClicked", "Pause"}}},
        };
        // The whole list is compared, so the two rate calls must have sent nothing.
        EXPECT_EQ(sink.events, expected);
        // Scene options and hooks outlive the engine, so they are put back for later tests.
        content::setGameplaySceneOptions({});
        GameplayHooks::reset();
    }
    AnalyticsSink::setCurrent(nullptr);
    AppServices::setCurrent(nullptr);
}

}  // namespace
