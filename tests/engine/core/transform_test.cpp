#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"

namespace {
void ExpectNear(const eng::Vec3& a, const eng::Vec3& b, float eps = 1e-4f) {
    EXPECT_LT(eng::Distance(a, b), eps)
        << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z << ")";
}
}  // namespace

TEST(Transform, ChildWorldPoseFollowsParentTranslationRotationAndScale) {
    eng::World w;
    auto& p = w.CreateObject("p");
    auto& c = w.CreateObject("c", &p);
    c.transform().SetLocalPosition({0, 0, 1});
    p.transform().SetPosition({5, 0, 0});
    ExpectNear(c.transform().position(), {5, 0, 1});
    p.transform().SetRotation(eng::EulerDegrees({0, 90, 0}));  // +Z turns to +X
    ExpectNear(c.transform().position(), {6, 0, 0});
    ExpectNear(c.transform().forward(), {1, 0, 0});
    p.transform().SetLocalScale({2, 2, 2});
    ExpectNear(c.transform().position(), {7, 0, 0});
    c.transform().SetPosition({5, 0, 0});
    ExpectNear(c.transform().localPosition(), {0, 0, 0});
    ExpectNear(c.transform().InverseTransformPoint({5, 0, 0}), {0, 0, 0});
}

TEST(Transform, LookAtAndEulerRoundTrip) {
    eng::World w;
    auto& o = w.CreateObject("o");
    o.transform().LookAt({0, 0, -10});
    ExpectNear(o.transform().forward(), {0, 0, -1});
    o.transform().LookAt({3, 0, 0});
    ExpectNear(o.transform().forward(), {1, 0, 0});
    for (eng::Vec3 e : {eng::Vec3{10, 20, 30}, eng::Vec3{0, 270, 0}, eng::Vec3{45, 0, 0}}) {
        const eng::Quat q = eng::EulerDegrees(e);
        const eng::Quat back = eng::EulerDegrees(eng::ToEulerDegrees(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-4f);
    }
    EXPECT_NEAR(eng::Angle({1, 0, 0}, {0, 0, 1}), 90.f, 1e-4f);
    EXPECT_NEAR(eng::Angle({1, 0, 0}, {0, 0, 0}), 0.f, 1e-6f);
}

TEST(Random, SeededRangesRepeatAndStayInBounds) {
    eng::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 5);
        EXPECT_EQ(x, b.Range(0, 5));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);
    }
    EXPECT_EQ(a.Range(3, 3), 3);  // empty range
}

namespace {

bool Listed(eng::World& w, eng::GameObject* o) {
    const auto& v = w.movedObjects();
    return std::find(v.begin(), v.end(), o) != v.end();
}

TEST(TransformWatch, ReportsFirstChangeOfWatchedObjectsAndTheirDescendantsOnly) {
    eng::World w;
    auto& parent = w.CreateObject("parent");
    auto& child = w.CreateObject("child", &parent);
    auto& other = w.CreateObject("other");
    child.WatchTransform(true);
    (void)child.transform().localToWorld();  // a consumer reads the pose when it starts watching

    other.transform().SetPosition({1, 0, 0});
    EXPECT_TRUE(w.movedObjects().empty());

    parent.transform().SetPosition({0, 2, 0});
    parent.transform().SetPosition({0, 3, 0});
    ASSERT_EQ(w.movedObjects().size(), 1u);
    EXPECT_EQ(w.movedObjects()[0], &child);
    EXPECT_FLOAT_EQ(child.transform().position().y, 3.f);
    w.ClearMovedObjects();

    child.transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Listed(w, &child));
    (void)child.transform().position();
    w.ClearMovedObjects();

    child.WatchTransform(false);
    child.transform().SetLocalPosition({2, 0, 0});
    EXPECT_TRUE(w.movedObjects().empty());
}

TEST(TransformWatch, DestroyedObjectLeavesTheMovedList) {
    eng::World w;
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b");
    a.WatchTransform(true);
    b.WatchTransform(true);
    (void)a.transform().position();
    (void)b.transform().position();
    a.transform().SetPosition({1, 0, 0});
    b.transform().SetPosition({1, 0, 0});
    w.Destroy(a);  // outside a frame: at once
    ASSERT_EQ(w.movedObjects().size(), 1u);
    EXPECT_EQ(w.movedObjects()[0], &b);
}

}  // namespace
