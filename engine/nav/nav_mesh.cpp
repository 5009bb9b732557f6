/*
 * Builds a single-tile Detour navmesh from triangles, caches it on disk and answers nearest-point
 * and path queries on it. Build hashes geometry and settings into a key, tries the cache file of
 * that name, and otherwise runs Recast and writes the result back. Either way the tile bytes go
 * through Adopt, which hands them to Detour and creates the query object. Cache trouble costs a
 * rebuild or a warning, not the build itself. Queries return false until a build has succeeded,
 * and each new Build first drops the old mesh.
 */
#include "engine/nav/nav_mesh.h"

#include "engine/core/paths.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/nav/nav_hash.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Bumped whenever the build pipeline or the file layout changes: old cache files stop matching.
constexpr uint32_t kFormatVersion = 1;
constexpr char kMagic[8] = {'P', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
// 256 MiB, which also fits an int: the payload size is cast to int for dtAlloc and for the tile
// size.
constexpr uint64_t kMaxPayload = 256ull << 20;
// Size of the query's search node pool. A search that runs out of nodes ends with a partial path
// rather than a full one.
constexpr int kMaxQueryNodes = 4096;
// Bounds both the polygon corridor and the corner list in CalculatePath, which live on the stack.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxGridCells = 8192 * 8192;

// Written and read as raw bytes in the machine's own byte order. The `reserved` word fills the gap
// before the 8-byte `key`, so the struct has no hidden padding; changing any field means raising
// kFormatVersion.
struct CacheHeader {
    char magic[8];
    uint32_t version;
    uint32_t reserved;
    uint64_t key;
    uint64_t payloadSize;
    uint64_t payloadHash;
};

fs::path CacheFile(const fs::path& dir, uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof(name), "%016llx.navmesh", static_cast<unsigned long long>(key));
    return dir / name;
}

// Checks that `data` is a single Detour tile whose parts fit the buffer exactly, so Detour never
// reads outside it.
bool TileLooksSound(const unsigned char* data, uint64_t size, std::string& why) {
    // The header is only copied out once the buffer is known to hold one.
    if (size < sizeof(dtMeshHeader)) {
        why = "too short";
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        why = "not a Detour tile of this version";
        return false;
    }
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // The cap of 16,777,216 keeps the byte counts computed below within the int that dtAlign4
    // takes, and the sign test stops a negative count from turning into a huge unsigned size.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) {
            why = "implausible counts";
            return false;
        }
    // Each part is padded to 4 bytes by itself, as Detour lays them out one after another. Only an
    // exact match passes, since Detour finds the parts by adding up these same sizes.
    const uint64_t expected =
        uint64_t(dtAlign4(sizeof(dtMeshHeader))) + dtAlign4(sizeof(float) * 3 * h.vertCount) +
        dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount) +
        dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) + dtAlign4(sizeof(float) * 3 * h.detailVertCount) +
        dtAlign4(4 * h.detailTriCount) + dtAlign4(sizeof(dtBVNode) * h.bvNodeCount) +
        dtAlign4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    if (expected != size) {
        why = "tile size does not match its header";
        return false;
    }
    // RunRecast adds no off-mesh connections and Detour packs one detail mesh per polygon, so any
    // other layout did not come from this pipeline.
    if (h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount) {
        why = "unexpected tile layout";
        return false;
    }
    // The polygons follow the header and the vertices. This offset, and the one for the detail
    // meshes below, must use the same padding as the size sum above.
    const unsigned char* polys =
        data + dtAlign4(sizeof(dtMeshHeader)) + dtAlign4(sizeof(float) * 3 * h.vertCount);
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, polys + sizeof(dtPoly) * i, sizeof(p));
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) {
            why = "bad polygon";
            return false;
        }
        for (int v = 0; v < p.vertCount; ++v)
            if (p.verts[v] >= h.vertCount) {
                why = "polygon vertex out of range";
                return false;
            }
    }
    const unsigned char* details =
        polys + dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount);
    for (int i = 0; i < h.detailMeshCount; ++i) {
        dtPolyDetail d;
        std::memcpy(&d, details + sizeof(dtPolyDetail) * i, sizeof(d));
        // Summed in 64 bits because a 32-bit sum could wrap: a base of 4294967295 plus a count of
        // 2 would give 1 and pass the range test.
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount)) {
            why = "detail mesh out of range";
            return false;
        }
    }
    return true;
}

// Reads a cache file. Returns the tile data (dtAlloc'ed) or nullptr with the reason in `why`.
unsigned char* ReadCache(const fs::path& file, uint64_t key, int& size, std::string& why) {
    // The checks run from cheap to costly: header fields, then the real file size, then the
    // payload's hash, then its structure. Memory is allocated only after the size is confirmed,
    // and every later failure frees it. `size` is set only on success.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Build compares against this exact text to tell an ordinary miss from a damaged file.
        // Changing it here alone would make each first build log a warning.
        why = "no cache file";
        return nullptr;
    }
    CacheHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof(h))) {
        why = "cache file too short";
        return nullptr;
    }
    if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0) {
        why = "not a navmesh cache file";
        return nullptr;
    }
    if (h.version != kFormatVersion) {
        why = "cache file of another version";
        return nullptr;
    }
    // The key is also in the file name; checking it here catches a file that was renamed or copied
    // over another.
    if (h.key != key) {
        why = "cache file of other geometry";
        return nullptr;
    }
    if (h.payloadSize == 0 || h.payloadSize > kMaxPayload) {
        why = "cache file has a bad size";
        return nullptr;
    }
    std::error_code ec;
    const auto fileSize = fs::file_size(file, ec);
    if (ec || fileSize != sizeof(h) + h.payloadSize) {
        why = "cache file is truncated or padded";
        return nullptr;
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(h.payloadSize), DT_ALLOC_PERM));
    if (!data) {
        why = "out of memory";
        return nullptr;
    }
    if (!in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(h.payloadSize)) ||
        Fnv1a(kFnvOffset, data, h.payloadSize) != h.payloadHash) {
        dtFree(data);
        why = "cache file is corrupt";
        return nullptr;
    }
    if (!TileLooksSound(data, h.payloadSize, why)) {
        dtFree(data);
        why = "cache file is corrupt: " + why;
        return nullptr;
    }
    size = static_cast<int>(h.payloadSize);
    return data;
}

// Keeps the folder to the kMaxCacheFiles most recently written meshes (every level layout gets
// one file; scenes built step by step leave some that are never asked for again).
constexpr size_t kMaxCacheFiles = 64;
// `keep` is the file just written. It is left out of the list, so it survives even if its time
// stamp ties with or precedes the others. Errors are ignored, as a file that cannot be removed now
// is tried again after a later write.
void PruneCache(const fs::path& dir, const fs::path& keep) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".navmesh" || e.path() == keep) continue;
        const auto t = fs::last_write_time(e.path(), ec);
        if (!ec) files.emplace_back(t, e.path());
    }
    if (files.size() < kMaxCacheFiles) return;
    std::sort(files.begin(), files.end());
    // Oldest first, leaving room for `keep`: with 64 other files only index 0 satisfies i + 63 <
    // 64, so 63 remain and `keep` makes 64.
    for (size_t i = 0; i + kMaxCacheFiles - 1 < files.size(); ++i) fs::remove(files[i].second, ec);
}

// Writes atomically (temporary file, then rename) so a crash never leaves half a file behind.
bool WriteCache(const fs::path& dir, uint64_t key, const unsigned char* data, int size, std::string& why) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        why = "cannot create cache folder " + dir.string() + ": " + ec.message();
        return false;
    }
    const fs::path file = CacheFile(dir, key);
    // The temporary file sits in the same folder so the rename stays on one file system, and the
    // process id keeps two running programs from writing to the same one. Its extension is no
    // longer .navmesh, so PruneCache passes over it.
    fs::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        CacheHeader h{};
        std::memcpy(h.magic, kMagic, sizeof(kMagic));
        h.version = kFormatVersion;
        h.key = key;
        h.payloadSize = static_cast<uint64_t>(size);
        h.payloadHash = Fnv1a(kFnvOffset, data, static_cast<size_t>(size));
        out.write(reinterpret_cast<const char*>(&h), sizeof(h));
        out.write(reinterpret_cast<const char*>(data), size);
        // Closed before the test, because buffered data may only reach the disk here and a full
        // disk would otherwise go unnoticed.
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            why = "cannot write " + tmp.string();
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        why = "cannot write " + file.string();
        return false;
    }
    PruneCache(dir, file);
    return true;
}

// Conditions are written as !(x > 0) rather than x <= 0 so that NaN is refused too: every
// comparison with NaN is false, and the negation turns that into an error.
bool SettingsSound(const NavBuildSettings& s, std::string& why) {
    auto finite = [](float v) { return std::isfinite(v); };
    if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || !finite(s.cellSize) || !finite(s.cellHeight)) {
        why = "cell size and height must be > 0";
        return false;
    }
    if (!(s.agentHeight > 0.f) || !(s.agentRadius >= 0.f) || !(s.agentMaxClimb >= 0.f)) {
        why = "agent height must be > 0, radius and climb >= 0";
        return false;
    }
    if (!(s.agentMaxSlope >= 0.f && s.agentMaxSlope <= 90.f)) {
        why = "slope must be 0..90 degrees";
        return false;
    }
    if (s.maxVertsPerPoly < 3 || s.maxVertsPerPoly > DT_VERTS_PER_POLYGON) {
        why = "maxVertsPerPoly must be 3..6";
        return false;
    }
    return true;
}

// Owns the intermediate Recast objects, so each early return in RunRecast frees whatever was built
// so far. The free functions accept null, which covers the stages not yet reached.
struct RecastBuild {
    rcContext ctx{false};
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastBuild() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Runs Recast over `geo`. Returns Detour tile data (dtAlloc'ed) or nullptr with `error`.
unsigned char* RunRecast(const NavTriangles& geo, const NavBuildSettings& s, int& size, std::string& error) {
    const int nv = static_cast<int>(geo.vertices.size());
    const int nt = static_cast<int>(geo.triangleCount());
    if (nt == 0) {
        error = "no geometry to build from";
        return nullptr;
    }
    // Recast takes int indices. Only whole triangles are copied: 8 indices give nt = 2 and the
    // last two are dropped. An index too large for int turns negative and fails the range check
    // below.
    std::vector<int> tris(geo.indices.begin(), geo.indices.begin() + nt * 3);
    for (int i : tris)
        if (i < 0 || i >= nv) {
            error = "triangle index out of range";
            return nullptr;
        }
    for (const Vec3& v : geo.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "geometry holds a non-finite vertex";
            return nullptr;
        }
    // Recast reads the vertices as one run of x, y, z floats. Taking element 0 is valid here
    // because at least one index passed the range check, so there is a vertex.
    const float* verts = &geo.vertices[0].x;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Metres become whole cells, rounded to the cautious side: height and radius up, climb down.
    // With 0.25 cells, a height of 1.8 gives 8, a climb of 0.4 gives 1 and a radius of 0.6 gives
    // 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The region settings are side lengths in cells while Recast wants areas, so a size of 8 means
    // 64 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.maxVertsPerPoly;
    // The sample distance is a multiple of the cell size; below 0.9 it becomes 0, which turns off
    // the extra height samples inside polygons.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    // A cell of margin round the geometry (edge triangles rasterise safely), and room above the
    // highest floor for the agents' headroom.
    for (int i = 0; i < 3; i += 2) {
        cfg.bmin[i] -= cfg.cs;
        cfg.bmax[i] += cfg.cs;
    }
    cfg.bmin[1] -= cfg.ch;
    cfg.bmax[1] += s.agentHeight;
    // Worked out in double before rcCalcGridSize, so a grid whose cell count would overflow an int
    // is still refused. The limit is 67,108,864 cells.
    const double gw = std::ceil((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs),
                 gh = std::ceil((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs);
    if (gw * gh > double(kMaxGridCells)) {
        error = "geometry too large for the cell size";
        return nullptr;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The margin alone accounts for two cells on each axis, so fewer than three means the geometry
    // itself covers next to nothing on that axis, such as a lone vertical wall.
    if (cfg.width < 3 || cfg.height < 3) {
        error = "geometry has no floor area";
        return nullptr;
    }

    RecastBuild b;
    rcContext* ctx = &b.ctx;
    b.hf = rcAllocHeightfield();
    if (!b.hf ||
        !rcCreateHeightfield(ctx, *b.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory (heightfield)";
        return nullptr;
    }
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(ctx, verts, nv, tris.data(), areas.data(), nt, *b.hf, cfg.walkableClimb)) {
        error = "rasterisation failed";
        return nullptr;
    }
    // This filter may turn low obstacles walkable, so it runs first; the ledge and headroom
    // filters after it can then still rule those spans out.
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *b.hf);
    rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf);
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *b.hf);
    b.chf = rcAllocCompactHeightfield();
    if (!b.chf || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *b.hf, *b.chf)) {
        error = "compact heightfield failed";
        return nullptr;
    }
    // The compact heightfield holds all that the later steps need, so the large one is released
    // early. The pointer is cleared to keep ~RecastBuild from freeing it again.
    rcFreeHeightField(b.hf);
    b.hf = nullptr;
    // Shrinks the walkable area by the agent radius, so paths can treat the agent as a point. It
    // must come before the regions are built, which only cover what is still walkable.
    if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, *b.chf)) {
        error = "erosion failed";
        return nullptr;
    }
    // rcBuildRegions grows its regions from this distance field and needs it in place.
    if (!rcBuildDistanceField(ctx, *b.chf)) {
        error = "distance field failed";
        return nullptr;
    }
    if (!rcBuildRegions(ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "regions failed";
        return nullptr;
    }
    b.cset = rcAllocContourSet();
    if (!b.cset || !rcBuildContours(ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset)) {
        error = "contours failed";
        return nullptr;
    }
    b.pmesh = rcAllocPolyMesh();
    if (!b.pmesh || !rcBuildPolyMesh(ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) {
        error = "polygon mesh failed";
        return nullptr;
    }
    b.dmesh = rcAllocPolyMeshDetail();
    if (!b.dmesh || !rcBuildPolyMeshDetail(ctx, *b.pmesh, *b.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *b.dmesh)) {
        error = "detail mesh failed";
        return nullptr;
    }
    // Recast can finish with no polygons and report no failure, for example when all surfaces are
    // too steep.
    if (b.pmesh->npolys == 0) {
        error = "no walkable surface in the geometry";
        return nullptr;
    }
    // Detour indexes a tile's vertices with 16 bits, and 0xffff is taken as the null index.
    if (b.pmesh->nverts >= 0xffff) {
        error = "too many vertices for one tile";
        return nullptr;
    }
    for (int i = 0; i < b.pmesh->npolys; ++i) {
        // The default dtQueryFilter skips polygons whose flags are 0, so walkable ones need a bit
        // set to be found at all. Their area becomes 0, an ordinary index into the filter's cost
        // table.
        b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
        if (b.pmesh->areas[i] == RC_WALKABLE_AREA) b.pmesh->areas[i] = 0;
    }

    // The zeroed struct leaves the tile at grid position 0, 0 with no off-mesh connections, which
    // TileLooksSound relies on when the tile is read back. Agent sizes are passed in metres here,
    // not in cells.
    dtNavMeshCreateParams p{};
    p.verts = b.pmesh->verts;
    p.vertCount = b.pmesh->nverts;
    p.polys = b.pmesh->polys;
    p.polyAreas = b.pmesh->areas;
    p.polyFlags = b.pmesh->flags;
    p.polyCount = b.pmesh->npolys;
    p.nvp = b.pmesh->nvp;
    p.detailMeshes = b.dmesh->meshes;
    p.detailVerts = b.dmesh->verts;
    p.detailVertsCount = b.dmesh->nverts;
    p.detailTris = b.dmesh->tris;
    p.detailTriCount = b.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, b.pmesh->bmin);
    rcVcopy(p.bmax, b.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "Detour could not pack the mesh";
        return nullptr;
    }
    return data;
}

}  // namespace

// Every setting that affects the mesh must be hashed here; one left out would let Build load a
// mesh made with its old value. Including the format version changes the file names too when it is
// raised.
uint64_t NavBuildSettings::Hash() const {
    const float f[] = {cellSize,      cellHeight,    agentRadius,          agentHeight,
                       agentMaxClimb, agentMaxSlope, regionMinSize,        regionMergeSize,
                       edgeMaxLength, edgeMaxError,  detailSampleDistance, detailSampleMaxError};
    uint64_t h = Fnv1a(kFnvOffset, f, sizeof(f));
    h = Fnv1a(h, &maxVertsPerPoly, sizeof(maxVertsPerPoly));
    return Fnv1a(h, &kFormatVersion, sizeof(kFormatVersion));
}

// Returns an empty path when there is no user cache folder, which Build takes as caching turned
// off.
fs::path DefaultNavCacheDir() {
    const std::string cache = UserFolders(PathsEnvironment::FromProcess()).cache;
    return cache.empty() ? fs::path() : fs::path(cache) / "navmesh";
}

uint64_t NavMesh::KeyOf(const NavTriangles& geometry, const NavBuildSettings& settings) {
    const uint64_t parts[2] = {geometry.Hash(), settings.Hash()};
    return Fnv1a(kFnvOffset, parts, sizeof(parts));
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
    Reset();
}

// The query goes first because it points into the mesh. Freeing the mesh also frees the tile data,
// which it owns since Adopt. Both free calls accept null, so resetting twice is harmless.
void NavMesh::Reset() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    key_ = 0;
}

bool NavMesh::valid() const {
    return mesh_ != nullptr;
}

// Takes over `data` in every case, so callers must not touch or free it afterwards. The members
// are set only once both mesh and query exist; on failure they keep the null values from Reset.
bool NavMesh::Adopt(unsigned char* data, int size, std::string& error) {
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) {
        dtFree(data);
        error = "out of memory";
        return false;
    }
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a tile that was not added is still ours
        dtFreeNavMesh(mesh);
        error = "Detour refused the mesh data";
        return false;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kMaxQueryNodes))) {
        // No dtFree(data) here: init succeeded with DT_TILE_FREE_DATA, so freeing the mesh
        // releases the tile, and a second free would corrupt the heap.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        error = "out of memory (query)";
        return false;
    }
    mesh_ = mesh;
    query_ = query;
    return true;
}

NavBuildReport NavMesh::Build(const NavTriangles& geometry, const NavBuildSettings& settings,
                              const fs::path& cacheDir) {
    // From here on a failed build leaves the object invalid with a key of 0, not holding the
    // previous mesh.
    Reset();
    NavBuildReport r;
    settings_ = settings;
    r.key = KeyOf(geometry, settings);
    if (!SettingsSound(settings, r.error)) return r;
    if (geometry.empty()) {
        r.error = "no geometry to build from";
        return r;
    }

    if (!cacheDir.empty()) {
        int size = 0;
        std::string why;
        if (unsigned char* data = ReadCache(CacheFile(cacheDir, r.key), r.key, size, why)) {
            if (Adopt(data, size, why)) {
                r.ok = true;
                r.fromCache = true;
            } else {
                r.cacheNote = "cache file refused: " + why;
            }
        } else if (why != "no cache file") {
            r.cacheNote = why;
        }
        if (!r.cacheNote.empty())
            log::Warn("navmesh: {} ({}), rebuilding", r.cacheNote, CacheFile(cacheDir, r.key).string());
    }
    if (!r.ok) {
        int size = 0;
        unsigned char* data = RunRecast(geometry, settings, size, r.error);
        if (!data) {
            log::Error("navmesh: build failed: {}", r.error);
            return r;
        }
        std::string why;
        // Must come before Adopt: Detour writes links into the tile buffer when it adds it, and
        // Adopt frees the buffer if it fails. A failed write is only noted, as the mesh in memory
        // is still usable.
        if (!cacheDir.empty() && !WriteCache(cacheDir, r.key, data, size, why)) {
            r.cacheNote = why;
            log::Warn("navmesh: {}", why);
        }
        if (!Adopt(data, size, r.error)) {
            log::Error("navmesh: {}", r.error);
            return r;
        }
        r.ok = true;
    }
    key_ = r.key;
    // The whole mesh is tile 0. The cast picks the const getTile, the public overload.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    r.polygonCount = tile && tile->header ? tile->header->polyCount : 0;
    return r;
}

bool NavMesh::SamplePosition(const Vec3& p, float maxDistance, Vec3& out) const {
    if (!query_ || !(maxDistance > 0.f)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || !ref) return false;
    const Vec3 n(nearest[0], nearest[1], nearest[2]);
    // The search covers a cube, whose corners lie beyond maxDistance. With a limit of 1, a point
    // off by 0.8 in both x and z is 1.13 away and is refused.
    if (Distance(n, p) > maxDistance) return false;
    out = n;
    return true;
}

// Snaps both ends to the mesh, finds a corridor of polygons between them and pulls it tight into
// corner points. Complete means the path reaches the snapped destination, which may be well away
// from `to`.
bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavPath& out, float searchDistance) const {
    out.Clear();
    if (!query_) return false;
    dtQueryFilter filter;
    const float ext[3] = {searchDistance, searchDistance, searchDistance};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, ext, &filter, &startRef, start)) || !startRef)
        return false;
    // The destination may lie farther off the mesh (on furniture, outside the house).
    for (float scale : {1.f, 5.f, 25.f}) {
        // The box grows only while nothing is found: a searchDistance of 2 tries 2, then 10, then
        // 50. Starting small keeps the usual case cheap.
        const float wide[3] = {ext[0] * scale, ext[1] * scale, ext[2] * scale};
        if (dtStatusSucceed(query_->findNearestPoly(&to.x, wide, &filter, &endRef, end)) && endRef) break;
    }
    if (!endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus st =
        query_->findPath(startRef, endRef, start, end, &filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // Comparing the last polygon also catches a corridor cut off at kMaxPathPolys.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    if (partial) {
        float closest[3];
        // The corridor stops short of the destination, so the end moves to the nearest point on
        // its last polygon; the straight path then finishes inside the corridor.
        if (dtStatusSucceed(query_->closestPointOnPoly(polys[npolys - 1], end, closest, nullptr)))
            dtVcopy(end, closest);
    }
    float straight[kMaxPathPolys * 3];
    int nstraight = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, npolys, straight, nullptr, nullptr,
                                                &nstraight, kMaxPathPolys)) ||
        nstraight == 0)
        return false;
    out.corners.reserve(static_cast<size_t>(nstraight));
    for (int i = 0; i < nstraight; ++i)
        out.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

}  // namespace eng
