#pragma once
// A navigation mesh built with Recast from static geometry, queried with Detour, and cached on
// disk by a digest of the geometry and the build settings.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_path.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace eng {

// How the mesh is voxelised and what kind of walker it is built for. Lengths in metres.
// The defaults keep a 1 m door gap in a 0.2 m wall open: a gap stays walkable when it is wider
// than 2 * agentRadius + 2 * cellSize (rasterisation may eat a cell on each side), here 0.8 m.
struct NavBuildSettings {
    float cellSize = 0.1f;             // horizontal voxel size; > 0, smaller = finer and slower
    float cellHeight = 0.05f;          // vertical voxel size; > 0
    float agentRadius = 0.3f;          // clearance kept from walls; >= 0
    float agentHeight = 1.8f;          // headroom needed; > 0
    float agentMaxClimb = 0.35f;       // highest step walked up (stairs, thresholds); >= 0
    float agentMaxSlope = 45.f;        // steepest walkable slope, degrees, 0..90
    float regionMinSize = 8.f;         // smaller islands are dropped, in cells (area = square of this)
    float regionMergeSize = 20.f;      // regions smaller than this are merged with neighbours, cells
    float edgeMaxLength = 12.f;        // longest polygon edge along walls; 0 = unlimited
    float edgeMaxError = 1.3f;         // how far outlines may stray from the voxel edge, in cells
    int maxVertsPerPoly = 6;           // 3..6
    float detailSampleDistance = 6.f;  // height detail sampling, in cells; < 0.9 switches it off
    float detailSampleMaxError = 1.f;  // height detail error, in cell heights

    // Added to the geometry digest: changing any setting invalidates cached meshes.
    uint64_t Hash() const;
};

// The folder the meshes are cached in by default: $XDG_CACHE_HOME/prankhouse/navmesh, or
// ~/.cache/prankhouse/navmesh. Empty when neither variable is set.
std::filesystem::path DefaultNavCacheDir();

struct NavBuildReport {
    bool ok = false;
    bool fromCache = false;  // loaded from the cache folder, no Recast build ran
    uint64_t key = 0;        // digest of geometry and settings, names the cache file
    std::string error;       // why the build failed (ok == false)
    std::string cacheNote;   // why a cache file was not used or not written (empty when all went well)
    int polygonCount = 0;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh from `geometry`, or loads it from `cacheDir` (when not empty) if a file
    // there carries the same digest. A missing, corrupt, foreign or outdated cache file is ignored
    // and replaced after the build; a cache folder that cannot be written only costs the next
    // load its speed. On failure the previous mesh is dropped and queries find nothing.
    NavBuildReport Build(const NavTriangles& geometry, const NavBuildSettings& settings = {},
                         const std::filesystem::path& cacheDir = {});

    // The digest a build of `geometry` with `settings` is cached under.
    static uint64_t KeyOf(const NavTriangles& geometry, const NavBuildSettings& settings);

    bool valid() const;
    const NavBuildSettings& settings() const { return settings_; }
    uint64_t key() const { return key_; }

    // The mesh point nearest to `p` within `maxDistance` horizontally and vertically.
    // Returns false (and leaves `out`) when there is none.
    bool SamplePosition(const Vec3& p, float maxDistance, Vec3& out) const;
    // The straight path from the mesh point nearest `from` to the one nearest `to`. An unreachable
    // `to` gives a Partial path to the nearest reachable point. Points are looked up within
    // `searchDistance` metres of the mesh. Returns true for Complete and Partial paths.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& out, float searchDistance = 2.f) const;

    // For the crowd (engine/nav internals).
    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }

private:
    void Reset();
    bool Adopt(unsigned char* data, int size, std::string& error);  // takes `data` (dtAlloc'ed)

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    NavBuildSettings settings_;
    uint64_t key_ = 0;
};

}  // namespace eng
