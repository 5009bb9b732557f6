#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"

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
