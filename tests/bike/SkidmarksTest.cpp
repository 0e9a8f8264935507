#include <gtest/gtest.h>

#include "bike/Skidmarks.h"
#include "bike/Skidmarkss.h"
#include "engine/core/Engine.h"
#include "engine/render/DynamicMesh.h"

using namespace qf;

namespace {

constexpr float kEps = 1e-5f;

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

class SkidmarksTest : public ::testing::Test {
protected:
    Engine engine;
    SceneObject& holder = createObject("Skidmarks");
    DynamicMesh& renderer = holder.addComponent<DynamicMesh>();
    Skidmarks& marks = holder.addComponent<Skidmarks>();
    const Vec3 up{0, 1, 0};

    // One strip along +Z, a metre per section; returns the last section's number.
    int strip(int sections, float x = 0, int last = -1, float intensity = 0.5f) {
        for (int i = 0; i < sections; ++i)
            last = marks.AddSkidMark(Vec3(x, 0, float(i)), up, intensity, last);
        return last;
    }
};

TEST_F(SkidmarksTest, WritesIntoTheObjectsMeshHolder) {
    EXPECT_EQ(marks.meshPtr(), renderer.mesh);
    EXPECT_EQ(int(marks.skidmarks.size()), 1024);
}

TEST_F(SkidmarksTest, FirstSectionDrawsNothingSecondAZeroLengthSegmentThenOneQuadEach) {
    struct Case { int sections; int segments; };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {6, 5}};
    for (const Case& c : cases) {
        marks.numMarks = 0;
        marks.skidmarks.assign(1024, MarkSection{});
        strip(c.sections);
        engine.advanceFrame(0.02f);
        const Mesh& m = marks.mesh();
        SCOPED_TRACE(c.sections);
        EXPECT_EQ(m.vertices().size(), size_t(4 * c.segments));
        EXPECT_EQ(m.normals().size(), size_t(4 * c.segments));
        EXPECT_EQ(m.tangents().size(), size_t(4 * c.segments));
        EXPECT_EQ(m.colors().size(), size_t(4 * c.segments));
        EXPECT_EQ(m.uv().size(), size_t(4 * c.segments));
        EXPECT_EQ(m.triangles().size(), size_t(6 * c.segments));
    }
    // The first segment joins the strip's first section, whose edges were taken from
    // the second section's centre, to that second section: zero length.
    const Mesh& m = marks.mesh();
    expectNear(m.vertices()[0], m.vertices()[2]);
    expectNear(m.vertices()[1], m.vertices()[3]);
}

TEST_F(SkidmarksTest, SegmentVerticesFollowThePreviousAndCurrentSections) {
    const Vec3 n = glm::normalize(Vec3(0, 1, 0.2f));
    int a = marks.AddSkidMark(Vec3(0, 0, 0), n, 0.3f, -1);
    int b = marks.AddSkidMark(Vec3(0, 0, 1), n, 0.6f, a);
    int c = marks.AddSkidMark(Vec3(0, 0, 3), n, 2.5f, b);
    ASSERT_EQ(c, 2);
    engine.advanceFrame(0.02f);
    const Mesh& m = marks.mesh();
    ASSERT_EQ(m.vertices().size(), 8u);

    const MarkSection& L = marks.skidmarks[1];
    const MarkSection& C = marks.skidmarks[2];
    // Lifted along the normal; the side is across the direction of travel.
    expectNear(C.pos, Vec3(0, 0, 3) + n * 0.02f);
    Vec3 side = glm::normalize(glm::cross(C.pos - L.pos, n));
    expectNear(C.posl, C.pos + side * 0.1375f);
    expectNear(C.posr, C.pos - side * 0.1375f);
    EXPECT_FLOAT_EQ(C.intensity, 1.0f);  // capped
    EXPECT_EQ(C.lastIndex, 1);

    // Segment 1 runs from section 1 to section 2.
    expectNear(m.vertices()[4], L.posl);
    expectNear(m.vertices()[5], L.posr);
    expectNear(m.vertices()[6], C.posl);
    expectNear(m.vertices()[7], C.posr);
    expectNear(m.normals()[5], L.normal);
    expectNear(m.normals()[6], C.normal);
    EXPECT_EQ(m.tangents()[4], L.tangent);
    EXPECT_EQ(m.tangents()[7], Vec4(side, 1));
    EXPECT_EQ(m.colors()[4], Color(0, 0, 0, 0.6f));
    EXPECT_EQ(m.colors()[7], Color(0, 0, 0, 1.0f));
    const std::vector<Vec2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.uv()[size_t(4 + i)], uv[size_t(i)]);
    const std::vector<uint32_t> tris = {0, 2, 1, 2, 3, 1, 4, 6, 5, 6, 7, 5};
    EXPECT_EQ(m.triangles(), tris);
}

TEST_F(SkidmarksTest, NegativeIntensityIsRefusedAndChangesNothing) {
    int a = strip(2);
    engine.advanceFrame(0.02f);
    const uint64_t version = marks.mesh().version();
    EXPECT_EQ(marks.AddSkidMark(Vec3(0, 0, 5), up, -0.1f, a), -1);
    EXPECT_EQ(marks.numMarks, 2);
    EXPECT_FALSE(marks.updated);
    engine.advanceFrame(0.02f);
    EXPECT_EQ(marks.mesh().version(), version);  // nothing new, no rebuild
}

TEST_F(SkidmarksTest, RingOverwriteDropsSegmentsWhosePredecessorIsGone) {
    // One long strip: from the ring's end on, the oldest segments drop out as their
    // slots are reused, and the count settles.
    struct Case { int sections; int segments; };
    const Case cases[] = {{1023, 1022}, {1024, 1022}, {1025, 1022}, {1500, 1022}};
    int last = -1, laid = 0;
    for (const Case& c : cases) {
        for (; laid < c.sections; ++laid) last = marks.AddSkidMark(Vec3(0, 0, float(laid)), up, 0.5f, last);
        engine.advanceFrame(0.02f);
        SCOPED_TRACE(c.sections);
        EXPECT_EQ(marks.numMarks, c.sections);
        EXPECT_EQ(marks.drawnSegments(), c.segments);
    }
    // The newest section, 1499, sits in slot 1499 % 1024 = 475; slot 476 still holds
    // section 476, whose predecessor's slot now holds section 1499. Slot 0 holds
    // section 1024, drawn first because slots are walked in order.
    EXPECT_EQ(marks.skidmarks[475].lastIndex, 1498);
    EXPECT_EQ(marks.skidmarks[476].lastIndex, 475);
    const Mesh& m = marks.mesh();
    expectNear(m.vertices()[2], marks.skidmarks[0].posl);
    EXPECT_NEAR(marks.skidmarks[0].pos.z, 1024.0f, kEps);
    expectNear(m.vertices()[0], marks.skidmarks[1023].posl);
}

TEST_F(SkidmarksTest, FirstSegmentDisappearsOnceThe1024thSectionIsLaid) {
    int last = strip(1023);
    engine.advanceFrame(0.02f);
    const Mesh& before = marks.mesh();
    // Slot 1 (section 1, from section 0) is the first segment drawn.
    expectNear(before.vertices()[2], marks.skidmarks[1].posl);
    strip(1, 5, last);
    engine.advanceFrame(0.02f);
    // Section 1 no longer qualifies; the mesh starts with section 2.
    expectNear(marks.mesh().vertices()[2], marks.skidmarks[2].posl);
}

TEST_F(SkidmarksTest, TwoInterleavedStripsLinkOnlyTheirOwnSections) {
    int left = -1, right = -1;
    for (int i = 0; i < 4; ++i) {
        left = marks.AddSkidMark(Vec3(-1, 0, float(i)), up, 0.5f, left);
        right = marks.AddSkidMark(Vec3(1, 0, float(i)), up, 0.5f, right);
    }
    engine.advanceFrame(0.02f);
    for (int n = 0; n < 8; ++n) {
        const MarkSection& s = marks.skidmarks[size_t(n)];
        EXPECT_EQ(s.lastIndex, n < 2 ? -1 : n - 2);
        // Every segment runs along its own line: no quad crosses between strips.
        if (s.lastIndex >= 0) {
            EXPECT_FLOAT_EQ(s.pos.x, marks.skidmarks[size_t(s.lastIndex)].pos.x);
        }
    }
    EXPECT_EQ(marks.drawnSegments(), 6);
    for (const Vec3& v : marks.mesh().vertices()) EXPECT_NEAR(std::abs(v.x), 1.0f, 0.14f);
}

TEST(SkidmarkssTest, SnapsToTheOriginAndKeepsItsOwnMeshEmpty) {
    Engine engine;
    SceneObject& o = createObject("Skidmarkss");
    o.transform().setPosition(Vec3(4, 1, -2));
    auto& variant = o.addComponent<Skidmarkss>();
    engine.advanceFrame(0.02f);
    EXPECT_EQ(o.transform().position(), Vec3(0.0f));
    EXPECT_TRUE(variant.skidmake);
    EXPECT_EQ(engine.findObjectOfType<Skidmarks>(), nullptr);  // a distinct type
    EXPECT_TRUE(variant.mesh().vertices().empty());
}

}  // namespace
