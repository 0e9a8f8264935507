// The gameplay scene's analytics wrappers and its yes/no rate panel (part of CanvasManager).
#include "ui/AnalyticsEvents.h"
#include "ui/CanvasManager.h"
#include "ui/StorePage.h"

// Passes analytics calls from the HUD straight on to AnalyticsEvents with their arguments in the
// same order, and answers the two rate buttons. No HUD state is read or changed apart from hiding
// the rate panel, so these calls can be made at any point of the ride.
void CanvasManager::ButtonClick(const std::string& button) { AnalyticsEvents::gameplayButtonClick(button); }

void CanvasManager::OneParamAnalyticsFunc(const std::string& event, const std::string& name1,
                                          const std::string& value1) {
    AnalyticsEvents::OneParamAnalyticsFunc(event, name1, value1);
}

void CanvasManager::TwoParamAnalyticsFunc(const std::string& event, const std::string& name1,
                                          const std::string& value1, const std::string& name2,
                                          const std::string& value2) {
    AnalyticsEvents::TwoParamAnalyticsFunc(event, name1, value1, name2, value2);
}

void CanvasManager::AnalyticsEvenetClick(const std::string& name) { AnalyticsEvents::AnalyticsEvenetClick(name); }

// Opens the store page and leaves the rate panel as it is.
void CanvasManager::YesToRate() { StorePage::open(); }

void CanvasManager::NotToRate() {
    if (qf::SceneObject* p = rateUsPanel.get()) p->setActive(false);
}
