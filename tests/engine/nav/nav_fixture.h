#pragma once
// A world with a navigation system over the test house, and agents to walk in it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "tests/engine/nav/nav_house.h"

namespace navtest {

inline eng::NavSettings NoCache() {
    eng::NavSettings s;
    s.useCache = false;
    return s;
}

class HouseWorld : public ::testing::Test {
protected:
    void SetUp() override {
        nav = std::make_unique<eng::NavSystem>(world, NoCache());
        const auto r = nav->Build(House());
        ASSERT_TRUE(r.ok) << r.error;
    }
    void TearDown() override { nav.reset(); }

    eng::NavMeshAgent& Spawn(const eng::Vec3& at, float speed = 2.f) {
        eng::GameObject& o = world.CreateObject("agent");
        o.transform().SetPosition(at);
        auto& a = o.AddComponent<eng::NavMeshAgent>();
        a.speed = speed;
        return a;
    }
    // Runs up to `seconds` of 60 Hz frames, stopping early once `done` holds.
    template <class F>
    bool RunUntil(double seconds, F done) {
        for (int i = 0; i < seconds * 60.0; ++i) {
            world.Frame(1.f / 60.f);
            if (done()) return true;
        }
        return false;
    }
    static float Flat(const eng::Vec3& a, const eng::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    eng::World world;
    std::unique_ptr<eng::NavSystem> nav;
};

}  // namespace navtest
