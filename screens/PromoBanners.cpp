/*
 * Finds the promotion feed's address, creates the single manager that holds it and builds the
 * banner buttons that hand presses to their handlers. The address is read once, when the manager
 * is created, so an override has to be set before buildPromoManager runs.
 */
#include "screens/PromoBanners.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/BikeCatalog.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "monetisation/Marlek_Handler.h"
#include "monetisation/Marlek_Manager.h"

namespace qf::content {

namespace {
std::optional<std::string> feedOverride;
}

void setPromoFeedOverride(std::optional<std::string> url) { feedOverride = std::move(url); }

std::string promoFeedUrl() {
    if (feedOverride) return *feedOverride;
    std::ifstream in(BikeCatalog::assetPath("promo.json"), std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: malformed text gives a discarded value, which is not an
    // object, so the check below returns an empty address.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object() || !j.contains("feed") || !j["feed"].is_string()) return {};
    return j["feed"].get<std::string>();
}

void buildPromoManager() {
    if (Marlek_Manager::Instance) return;
    Marlek_Manager& m = createObject("Marlek_Manager").addComponent<Marlek_Manager>();
    m.Marlek_AdURL = m.Marlek_AdURL_Backscreen = promoFeedUrl();
}

SceneObject& promoBanner(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                         int bannerID, bool backscreen) {
    SceneObject& o = createObject(name, &parent);
    o.addComponent<UiRect>(anchor, pos, size);
    o.addComponent<UiImage>();
    Marlek_Handler& h = o.addComponent<Marlek_Handler>();
    h.bannerID = bannerID;
    h.backscreen_ad = backscreen;
    // The Ref is tested at each press, so a press after the handler is gone does nothing.
    Ref<Marlek_Handler> ref(&h);
    o.addComponent<Button>().onClick.add([ref] {
        if (ref) ref->FncBtnPress();
    });
    return o;
}

void backscreenBanners(SceneObject& panel) {
    // Ids 1, 2 and 3 land at heights 120, 0 and -120.
    for (int id = 1; id <= 3; ++id)
        promoBanner(panel, "Backscreen Banner " + std::to_string(id), {0, 0.5f}, {150, 120 - float(id - 1) * 120},
                    {240, 96}, id, true);
}

}  // namespace qf::content
