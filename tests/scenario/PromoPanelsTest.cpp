// The backscreen set of the cross-promotion on the panels that stop play.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/UiInspector.h"
#include "monetisation/Marlek_Handler.h"
#include "tests/scenario/CitySession.h"

namespace {

using namespace qf;

TEST(PromoPanels, ThePauseAndResultPanelsShowTheBackscreenSetClearOfTheirButtons) {
    test::CitySession city;
    struct Case {
        const char* name;
        Ref<SceneObject> panel;
    };
    for (const Case& c : {Case{"pause", city.hud().pausePanel}, Case{"complete", city.hud().missionCompletePanel},
                          Case{"failed", city.hud().missionFailedPanel}}) {
        ASSERT_TRUE(c.panel) << c.name;
        c.panel->setActive(true);
        city.frames(1);
        std::set<int> ids;
        for (Marlek_Handler* h : c.panel->componentsInChildren<Marlek_Handler>(true)) {
            EXPECT_TRUE(h->backscreen_ad) << c.name;
            ids.insert(h->bannerID);
            // A press on the banner reaches the banner: nothing of the panel covers it.
            Button* b = h->object().component<Button>();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(UiInspector::pressTargetAt(UiInspector::pressPoint(*b)), &h->object()) << c.name;
        }
        EXPECT_EQ(ids, (std::set<int>{1, 2, 3})) << c.name;
        // And every button of the panel still takes its own press.
        for (Button* b : c.panel->componentsInChildren<Button>()) {
            if (b->object().component<Marlek_Handler>()) continue;
            EXPECT_EQ(UiInspector::pressTargetAt(UiInspector::pressPoint(*b)), &b->object())
                << c.name << ": " << b->object().name;
        }
        c.panel->setActive(false);
    }
}

}  // namespace
