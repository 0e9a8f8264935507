#pragma once
#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace qf {

// A plain colour or a sprite, optionally drawn only in part (gauges, progress
// rings). The fill amount always stays in [0, 1]: its setter clamps, and NaN
// reads as 0.
class UiImage : public Graphic {
public:
    enum class Type { Simple, Filled };
    // Horizontal and Vertical cut a straight edge; Radial360 sweeps around the centre.
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left or Right. Vertical: Bottom or Top. Radial360: the edge
    // the sweep starts from (Top, Right, Bottom or Left).
    enum class FillOrigin { Left, Right, Bottom, Top };

    UiImage() = default;
    explicit UiImage(Color c) { color = c; }
    explicit UiImage(Sprite s, Color c = Color::white()) : sprite(std::move(s)) { color = c; }

    Sprite sprite;  // no image: a plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = FillOrigin::Top;
    bool fillClockwise = true;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    // Filled with the given method from the given origin.
    void setFilled(FillMethod method, FillOrigin origin, float amount = 1);

    void populate(UiPainter& painter, const Rectangle& rect, Color finalColor, float scale) override;

private:
    void drawRadial(UiPainter& painter, const Rectangle& rect, Color c) const;
    float fillAmount_ = 1;
};

}  // namespace qf
