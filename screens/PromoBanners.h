#pragma once
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace qf::content {

// The cross-promotion feed address: --promo-feed when given, else "feed" of assets/promo.json
// (empty there, so a fresh install fetches nothing).
void setPromoFeedOverride(std::optional<std::string> url);
std::string promoFeedUrl();

// The run's Marlek_Manager (made once; it survives scene loads).
void buildPromoManager();
// A banner of the main (backscreen = false) or backscreen set at a 1-based position;
// transparent until its picture is there, a tap opens the app's store page.
SceneObject& promoBanner(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                         int bannerID, bool backscreen);
// The backscreen set's banners down the left edge of a panel that stops play,
// clear of the panel's own buttons.
void backscreenBanners(SceneObject& panel);

}  // namespace qf::content
