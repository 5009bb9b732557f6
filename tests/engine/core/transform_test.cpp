#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

// The world position and rotation are derived without the matrix when only they are read:
// they are the matrix's own, bit for bit, in whichever order the parts are read. Chains of up
// to three objects with random poses, rotations and (non-uniform, some negative) scales.
TEST(Transform, PositionAndRotationReadAloneAreTheMatrixsOwn) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.f, 3.f);
    auto pose = [&](eng::GameObject& o) {
        o.transform().SetLocalPosition({u(rng), u(rng), u(rng)});
        o.transform().SetLocalRotation(eng::EulerDegrees({u(rng) * 60.f, u(rng) * 60.f, u(rng) * 60.f}));
        if (rng() % 2) o.transform().SetLocalScale({u(rng), u(rng), 1.f + u(rng) * 0.2f});
    };
    for (int i = 0; i < 300; ++i) {
        const int depth = 1 + i % 3;
        eng::World w;
        // Two equal chains: one read pose first, the other matrix first.
        eng::GameObject* ends[2] = {nullptr, nullptr};
        const auto seed = rng();
        for (auto& end : ends) {
            rng.seed(seed);
            eng::GameObject* parent = nullptr;
            for (int d = 0; d < depth; ++d) {
                parent = &w.CreateObject("o", parent);
                pose(*parent);
            }
            end = parent;
        }
        const eng::Transform& a = ends[0]->transform();
        const eng::Transform& b = ends[1]->transform();
        const eng::Vec3 pa = a.position();
        const eng::Quat ra = a.rotation();
        const eng::Mat4 mb = b.localToWorld();
        EXPECT_EQ(pa, eng::Vec3(mb[3])) << i;
        EXPECT_EQ(ra, b.rotation()) << i;
        EXPECT_EQ(a.localToWorld(), mb) << i;
        EXPECT_EQ(pa, b.position()) << i;
    }
}

TEST(TransformWatch, ReadingOnlyThePositionKeepsLaterChangesReported) {
    eng::World w;
    auto& parent = w.CreateObject("parent");
    auto& child = w.CreateObject("child", &parent);
    auto& grandchild = w.CreateObject("grandchild", &child);
    child.WatchTransform(true);
    grandchild.WatchTransform(true);
    (void)grandchild.transform().position();  // the matrices of both ancestors, the position alone
    parent.transform().SetPosition({0, 1, 0});
    EXPECT_TRUE(Listed(w, &child));
    EXPECT_TRUE(Listed(w, &grandchild));
    (void)child.transform().position();
    (void)grandchild.transform().rotation();
    w.ClearMovedObjects();
    child.transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Listed(w, &child));
    EXPECT_TRUE(Listed(w, &grandchild));
    EXPECT_EQ(grandchild.transform().position(), eng::Vec3(1, 1, 0));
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

// A move keeps a fresh matrix fresh (only its translation changes): the matrix a moved transform
// keeps, and its child's, are bit for bit the ones worked out afresh after the same move.
TEST(Transform, AMoveOfAFreshMatrixGivesTheMatrixWorkedOutAfresh) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-3.f, 3.f);
    auto pose = [&](eng::GameObject& o) {
        o.transform().SetLocalPosition({u(rng), u(rng), u(rng)});
        o.transform().SetLocalRotation(eng::EulerDegrees({u(rng) * 60.f, u(rng) * 60.f, u(rng) * 60.f}));
        if (rng() % 2) o.transform().SetLocalScale({1.f + u(rng) * 0.2f, 1.f, 1.f + u(rng) * 0.2f});
    };
    for (int i = 0; i < 300; ++i) {
        const int depth = 1 + i % 3;     // the mover is a root, a child or a grandchild
        const bool local = (i / 3) % 2;  // moved by SetLocalPosition (roots) or SetPosition
        eng::World w;
        // Two equal chains with a child below the mover: in the first the matrices are read
        // before the move, in the second only after it.
        eng::GameObject* movers[2] = {nullptr, nullptr};
        eng::GameObject* kids[2] = {nullptr, nullptr};
        const auto seed = rng();
        for (int c = 0; c < 2; ++c) {
            rng.seed(seed);
            eng::GameObject* parent = nullptr;
            for (int d = 0; d < depth; ++d) {
                parent = &w.CreateObject("o", parent);
                pose(*parent);
            }
            movers[c] = parent;
            kids[c] = &w.CreateObject("kid", parent);
            pose(*kids[c]);
        }
        const eng::Vec3 to{u(rng), u(rng), u(rng)};
        (void)movers[0]->transform().localToWorld();
        (void)kids[0]->transform().localToWorld();
        for (eng::GameObject* m : movers) {
            if (local && depth == 1)
                m->transform().SetLocalPosition(to);
            else
                m->transform().SetPosition(to);
        }
        EXPECT_EQ(movers[0]->transform().localToWorld(), movers[1]->transform().localToWorld()) << i;
        EXPECT_EQ(kids[0]->transform().localToWorld(), kids[1]->transform().localToWorld()) << i;
        EXPECT_EQ(kids[0]->transform().position(), kids[1]->transform().position()) << i;
        ExpectNear(movers[0]->transform().position(), to, 1e-3f);
    }
}
