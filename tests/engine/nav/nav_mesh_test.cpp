/*
 * Checks the navigation mesh on its own, without a world or agents: triangles are collected from
 * box geometry, built into a mesh, and paths are asked of it. The first tests cover winding, door
 * gaps, closed rooms and input that must be refused. The later ones build with a cache folder and
 * look at whether the result came from the cache, what note it carries and whether paths still
 * work. A cache problem must never fail a build; it may only make the mesh be computed afresh.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

#include "engine/nav/nav_mesh.h"
#include "tests/engine/nav/nav_house.h"

namespace fs = std::filesystem;
using eng::NavMesh;
using eng::NavPath;
using eng::NavPathStatus;
using eng::NavTriangles;
using eng::Vec3;

namespace {

NavTriangles Tris(const eng::NavGeometrySource& g) {
    NavTriangles t;
    g.CollectTriangles(t);
    return t;
}

// A path of its own for one test, made unique by the process id and a counter. The constructor
// only clears what is there and does not create the folder, so a test may also put a plain file at
// this path.
struct TempDir {
    fs::path path;
    TempDir() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("ph_nav_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form does not throw on a file system error; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(path, ec);
    }
};

// The one .navmesh file in `dir`.
fs::path OnlyCacheFile(const fs::path& dir) {
    fs::path found;
    int count = 0;
    // Only the folder itself is listed, not its subfolders. With several matches the last one
    // visited is returned, with none an empty path, and the count check below fails in both cases.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".navmesh") {
            found = e.path();
            ++count;
        }
    EXPECT_EQ(count, 1);
    return found;
}

}  // namespace

TEST(NavTriangles, BoxFacesPointOutwardsEvenWhenMirrored) {
    for (float sx : {1.f, -1.f}) {
        NavTriangles t;
        // A negative scale on one axis mirrors the box and turns the winding of its triangles
        // round, so AddBox has to make up for that.
        t.AddBox(glm::scale(eng::Mat4(1.f), Vec3(sx * 2.f, 1.f, 3.f)));
        ASSERT_EQ(t.triangleCount(), 12u);
        for (size_t i = 0; i < t.indices.size(); i += 3) {
            const Vec3 a = t.vertices[t.indices[i]], b = t.vertices[t.indices[i + 1]],
                       c = t.vertices[t.indices[i + 2]];
            const Vec3 n = glm::cross(b - a, c - a);
            // The box surrounds the origin, so the vector from the origin to a triangle's centre
            // points outwards. A normal on the same side gives a positive dot product, an inward
            // one a negative.
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.f), 0.f)
                << "triangle " << i / 3 << " faces inwards, sx " << sx;
        }
    }
}

TEST(NavMesh, PathGoesAroundWallsThroughTheDoorGap) {
    NavMesh mesh;
    const auto r = mesh.Build(Tris(navtest::House()));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.fromCache);
    EXPECT_GT(r.polygonCount, 0);

    // Room A (west, south) to room B (east, south): only D1 (x = 8, z 2.5..3.5) joins them.
    NavPath path;
    ASSERT_TRUE(mesh.CalculatePath({6.f, 0.f, 0.8f}, {10.f, 0.f, 0.8f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // A start, at least one turn at the door and an end.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.back().x, 10.f, 0.05f);
    EXPECT_NEAR(path.corners.back().z, 0.8f, 0.05f);
    // Even a path touching the gap's south edge at z = 2.5 takes 2 * hypot(2, 1.7), about 5.25 m.
    EXPECT_GT(path.Length(), 5.f);  // straight through the wall would be 4 m
    bool crossedInGap = false;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        if ((a.x - 8.f) * (b.x - 8.f) <= 0.f && a.x != b.x) {
            // Finds z where the segment meets x = 8. From (6, 0.8) to (10, 4.8) it gives 0.8 + 4 *
            // 2 / 4 = 2.8, inside the gap. The test for unequal x above keeps the divisor from
            // being zero.
            const float z = a.z + (b.z - a.z) * (8.f - a.x) / (b.x - a.x);
            EXPECT_GT(z, 2.5f);
            EXPECT_LT(z, 3.5f);
            crossedInGap = true;
        }
    }
    EXPECT_TRUE(crossedInGap);
}

TEST(NavMesh, DoorGapsWideEnoughForTheAgentStayOpen) {
    // Two rooms split by a 0.2 m wall with one gap of the given width.
    struct Case {
        float gap;
        NavPathStatus expected;
    };
    const Case cases[] = {
        {1.0f, NavPathStatus::Complete}, {0.9f, NavPathStatus::Complete}, {0.4f, NavPathStatus::Partial}};
    for (const Case& c : cases) {
        eng::NavBoxGeometry g;
        g.AddMinMax({0.f, -0.2f, 0.f}, {6.f, 0.f, 4.f});
        // The gap is centred on z = 2: a width of 1 m opens z 1.5 to 2.5, one of 0.4 m only 1.8 to
        // 2.2. The wall pieces run 0.1 m past the floor at both ends, so the gap is the only way
        // across.
        const float z0 = 2.f - c.gap / 2.f, z1 = 2.f + c.gap / 2.f;
        navtest::WallZ(g, 3.f, -0.1f, z0);
        navtest::WallZ(g, 3.f, z1, 4.1f);
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(Tris(g)).ok);
        NavPath path;
        // A gap that is too narrow still yields a path, one that ends on the near side; only the
        // status tells the two apart.
        ASSERT_TRUE(mesh.CalculatePath({1.f, 0.f, 1.f}, {5.f, 0.f, 3.f}, path)) << "gap " << c.gap;
        EXPECT_EQ(path.status, c.expected) << "gap " << c.gap;
    }
}

TEST(NavMesh, UnreachableDestinationGivesPathToNearestReachablePoint) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(Tris(navtest::House())).ok);
    NavPath path;
    // Inside the closed store room (x 12..15, z 8..10.5), from room D.
    ASSERT_TRUE(mesh.CalculatePath({10.f, 0.f, 9.f}, {13.5f, 0.f, 9.2f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    const Vec3 end = path.corners.back();
    // Just outside the store room's south wall (z = 7.9 minus the agent radius), the nearest
    // walkable point to the target (its west wall is farther away).
    EXPECT_NEAR(end.x, 13.5f, 0.2f);
    // The target is 1.6 m from this side. With the same 0.3 m clearance the north side is 1.7 m
    // away, and the west and east sides 1.9 m.
    EXPECT_NEAR(end.z, 7.6f, 0.15f);
}

TEST(NavMesh, BadGeometryIsRefusedWithAReason) {
    struct Case {
        const char* name;
        NavTriangles tris;
    };
    NavTriangles wallOnly;  // nothing to stand on
    wallOnly.AddQuad({0, 0, 0}, {0, 2, 0}, {0, 2, 4}, {0, 0, 4}, {1, 0, 0});
    NavTriangles badIndex;
    badIndex.AddBox({0, 0, 0}, {2, 0.1f, 2});
    // Three indices make one whole extra triangle, so the fault is the index 999 and not a count
    // that does not divide by three.
    badIndex.indices.push_back(999);
    badIndex.indices.push_back(0);
    badIndex.indices.push_back(1);
    NavTriangles nan;
    nan.AddBox({0, 0, 0}, {2, 0.1f, 2});
    nan.vertices[0].x = std::numeric_limits<float>::quiet_NaN();
    NavTriangles huge;
    huge.AddBox({0, 0, 0}, {1e6f, 0.1f, 1e6f});
    const Case cases[] = {
        {"empty", {}}, {"wall only", wallOnly}, {"bad index", badIndex}, {"nan", nan}, {"huge", huge}};
    for (const Case& c : cases) {
        NavMesh mesh;
        const auto r = mesh.Build(c.tris);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_FALSE(mesh.valid()) << c.name;
        NavPath p;
        // After a refused build the mesh must answer queries with false.
        EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}, p)) << c.name;
    }
    eng::NavBuildSettings bad;
    // The geometry is the good house, so only the cell size can be the reason for the refusal.
    bad.cellSize = 0.f;
    NavMesh mesh;
    EXPECT_FALSE(mesh.Build(Tris(navtest::House()), bad).ok);
}

TEST(NavMesh, SecondBuildComesFromTheCache) {
    TempDir dir;
    const NavTriangles tris = Tris(navtest::House());
    NavMesh first;
    const auto r1 = first.Build(tris, {}, dir.path);
    ASSERT_TRUE(r1.ok);
    EXPECT_FALSE(r1.fromCache);
    // Called for its check that the first build left exactly one cache file.
    const fs::path file = OnlyCacheFile(dir.path);

    NavMesh second;
    const auto r2 = second.Build(tris, {}, dir.path);
    ASSERT_TRUE(r2.ok);
    EXPECT_TRUE(r2.fromCache);
    EXPECT_EQ(r2.polygonCount, r1.polygonCount);
    NavPath a, b;
    ASSERT_TRUE(first.CalculatePath({6, 0, 0.8f}, {10, 0, 0.8f}, a));
    ASSERT_TRUE(second.CalculatePath({6, 0, 0.8f}, {10, 0, 0.8f}, b));
    // Compared exactly, since a mesh loaded from the cache must give the same path as the one that
    // was built.
    EXPECT_EQ(a.corners, b.corners);

    // Other settings, other file.
    eng::NavBuildSettings other;
    other.agentRadius = 0.25f;
    NavMesh third;
    EXPECT_FALSE(third.Build(tris, other, dir.path).fromCache);
}

TEST(NavMesh, CorruptOrForeignCacheFileIsRebuilt) {
    const NavTriangles tris = Tris(navtest::House());
    const NavTriangles otherTris = Tris(eng::NavBoxGeometry().AddMinMax({0, -0.2f, 0}, {5, 0, 5}));
    using Damage = void (*)(const fs::path& file, const fs::path& dir, const NavTriangles& other);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing and get all they need as
        // arguments.
        Damage damage;
    };
    const Case cases[] = {
        {"flipped payload byte",
         [](const fs::path& f, const fs::path&, const NavTriangles&) {
             // Opening for both reading and writing keeps the content. A seek is needed when
             // switching between reading and writing, and reading moves the position on by one, so
             // the write has to go back to 200. The XOR with a non-zero value always changes the
             // byte.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(200);
             char c;
             io.seekg(200);
             io.get(c);
             io.seekp(200);
             io.put(static_cast<char>(c ^ 0x5a));
         }},
        {"truncated", [](const fs::path& f, const fs::path&,
                         const NavTriangles&) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"header only",
         [](const fs::path& f, const fs::path&, const NavTriangles&) { fs::resize_file(f, 20); }},
        {"empty", [](const fs::path& f, const fs::path&, const NavTriangles&) { fs::resize_file(f, 0); }},
        {"text", [](const fs::path& f, const fs::path&,
                    const NavTriangles&) { std::ofstream(f) << "not a navmesh at all"; }},
        {"foreign mesh under this name",
         [](const fs::path& f, const fs::path& dir, const NavTriangles& other) {
             // Inside the test's folder, so it is removed along with it.
             const fs::path elsewhere = dir / "other";
             NavMesh m;
             // A failed ASSERT returns from this lambda only; the test case goes on with the file
             // undamaged.
             ASSERT_TRUE(m.Build(other, {}, elsewhere).ok);
             // The copied file is intact and differs only in the geometry it was built from, so a
             // check for damage alone would accept it.
             fs::copy_file(OnlyCacheFile(elsewhere), f, fs::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no case finds a file left by another.
        TempDir dir;
        {
            NavMesh m;
            ASSERT_TRUE(m.Build(tris, {}, dir.path).ok);
        }
        const fs::path file = OnlyCacheFile(dir.path);
        c.damage(file, dir.path, otherTris);
        NavMesh mesh;
        const auto r = mesh.Build(tris, {}, dir.path);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_FALSE(r.fromCache) << c.name;
        // The note is how a caller learns that a cache file was there but could not be used, as
        // the build itself succeeds.
        EXPECT_FALSE(r.cacheNote.empty()) << c.name;
        NavPath p;
        EXPECT_TRUE(mesh.CalculatePath({6, 0, 0.8f}, {10, 0, 0.8f}, p)) << c.name;
        // The damaged file was replaced: the next build is cached again.
        NavMesh again;
        EXPECT_TRUE(again.Build(tris, {}, dir.path).fromCache) << c.name;
    }
}

TEST(NavMesh, UnwritableCacheFolderOnlyCostsSpeed) {
    TempDir dir;
    fs::create_directories(dir.path.parent_path());
    // A folder cannot be created beneath a plain file, whatever rights the user running the test
    // has, which makes this steadier than taking away write permission.
    std::ofstream(dir.path) << "a file where the folder should be";
    NavMesh mesh;
    const auto r = mesh.Build(Tris(navtest::House()), {}, dir.path / "navmesh");
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.cacheNote.empty());
    fs::remove(dir.path);
}
