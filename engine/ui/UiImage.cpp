/*
 * Draws a sprite or flat colour as one quad, a shortened quad or a fan of triangles. populate
 * picks the shape: straight fills shrink the rectangle and the texture range together, so the
 * picture is uncovered rather than squeezed, and radial fills go on to drawRadial. Both paths rely
 * on setFillAmount keeping the amount within 0 and 1.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/UiPainter.h"

namespace qf {

void UiImage::setFillAmount(float amount) {
    fillAmount_ = amount >= 0 ? std::min(amount, 1.0f) : 0.0f;  // NaN fails >= and lands on 0
}

void UiImage::setFilled(FillMethod method, FillOrigin origin, float amount) {
    type = Type::Filled;
    fillMethod = method;
    fillOrigin = origin;
    setFillAmount(amount);
}

void UiImage::populate(UiPainter& painter, const Rectangle& rect, Color c, float) {
    const ImagePtr& tex = sprite.image;
    // Sprite texture rectangle: v runs downwards, so the bottom edge is v1.
    const float u0 = sprite.u0, u1 = sprite.u1, vTop = sprite.v0, vBottom = sprite.v1;
    // A full fill of whatever method is the same single quad, so the code below sees amounts under
    // 1 only.
    if (type == Type::Simple || fillAmount_ >= 1.0f) {
        painter.quad(rect, c, tex, {u0, vBottom}, {u1, vTop});
        return;
    }
    const float f = fillAmount_;
    if (f <= 0) return;
    switch (fillMethod) {
    case FillMethod::Horizontal: {
        Rectangle r = rect;
        r.width = rect.width * f;
        float ua = u0, ub = u0 + (u1 - u0) * f;
        // Origins other than Right fill from the left. For x 10, width 200 and amount 0.25, Right
        // gives a strip 50 wide at x 160 that shows the last quarter of the texture.
        if (fillOrigin == FillOrigin::Right) {
            r.x = rect.xMax() - r.width;
            ua = u1 - (u1 - u0) * f, ub = u1;
        }
        painter.quad(r, c, tex, {ua, vBottom}, {ub, vTop});
        break;
    }
    case FillMethod::Vertical: {
        Rectangle r = rect;
        r.height = rect.height * f;
        float va = vBottom, vb = vBottom + (vTop - vBottom) * f;
        if (fillOrigin == FillOrigin::Top) {
            r.y = rect.yMax() - r.height;
            va = vTop - (vTop - vBottom) * f, vb = vTop;
        }
        painter.quad(r, c, tex, {u0, va}, {u1, vb});
        break;
    }
    case FillMethod::Radial360:
        drawRadial(painter, rect, c);
        break;
    }
}

// The sweep runs in the image's own square [-1, 1]^2, so a fill of 0.25, 0.5
// or 1 covers that fraction of any rect; a triangle fan from the centre.
void UiImage::drawRadial(UiPainter& painter, const Rectangle& rect, Color c) const {
    constexpr float kTwoPi = 2.0f * math::kPi;
    float start = 0;  // radians clockwise from straight up
    switch (fillOrigin) {
    case FillOrigin::Top: start = 0; break;
    case FillOrigin::Right: start = kTwoPi * 0.25f; break;
    case FillOrigin::Bottom: start = kTwoPi * 0.5f; break;
    case FillOrigin::Left: start = kTwoPi * 0.75f; break;
    }
    const float dir = fillClockwise ? 1.0f : -1.0f;
    const float sweep = fillAmount_ * kTwoPi;

    // Scales the direction until its longer side is 1, which puts it on the square's edge: 45
    // degrees gives (1, 1).
    auto onSquare = [&](float a) {
        float th = start + dir * a;
        Vec2 d{std::sin(th), std::cos(th)};
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    // Angles from the start, in sweep direction, where the fan needs a vertex. Corners passed on
    // the way must be among them, or a triangle would cut the corner off. From the top at amount
    // 0.5 these are 0, 0.125, 0.375 and 0.5 turns, giving three triangles.
    std::vector<float> stops{0.0f};
    for (float cornerAngle : {0.125f, 0.375f, 0.625f, 0.875f}) {
        // The two added turns keep fmod's argument positive, so the result lies in one turn.
        float a = std::fmod(dir * (cornerAngle * kTwoPi - start) + 2 * kTwoPi, kTwoPi);
        if (a > 0 && a < sweep) stops.push_back(a);
    }
    // Corners are visited in clockwise order from the top, which other origins or a reversed sweep
    // put out of order.
    std::sort(stops.begin(), stops.end());
    stops.push_back(sweep);

    const Sprite& s = sprite;
    auto vertex = [&](Vec2 n) {
        Vec2 t = (n + Vec2(1.0f)) * 0.5f;  // 0..1 across the rect, y up
        Vertex2D v;
        v.position = {rect.x + rect.width * t.x, rect.y + rect.height * t.y};
        v.uv = {s.u0 + (s.u1 - s.u0) * t.x, s.v1 + (s.v0 - s.v1) * t.y};
        v.color = c;
        return v;
    };
    const Vertex2D centre = vertex({0, 0});
    for (size_t i = 0; i + 1 < stops.size(); ++i)
        painter.convex({centre, vertex(onSquare(stops[i])), vertex(onSquare(stops[i + 1]))}, s.image);
}

}  // namespace qf
