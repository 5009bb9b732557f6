#pragma once
// Images used as textures: RGBA8 pixels on the CPU, uploaded by the GL renderer on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top to bottom
    std::string name;             // file path or a generated texture's name, for messages
    bool repeat = true;           // wrap (true) or clamp UVs outside 0..1
    bool smooth = true;           // linear filtering with mipmaps (true) or nearest

    // Loads a PNG/JPEG/BMP/TGA file. Returns nullptr and fills `error` when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string& error);
    // A two-colour checker of `cells` x `cells` squares (floors, tiles).
    static std::shared_ptr<Texture> Checker(int size, int cells, uint32_t rgbaA, uint32_t rgbaB);
    // Planks: horizontal boards with a little grain (wooden floors, doors).
    static std::shared_ptr<Texture> Planks(int size, uint32_t rgba, int boards, uint32_t seed = 1);
    static std::shared_ptr<Texture> FromPixels(int w, int h, std::vector<uint8_t> rgba, std::string name);

    // Set by the GPU backend; 0 while not uploaded. Bump `revision` after editing `pixels`.
    // `gpuOwner` names the renderer instance the id belongs to (ids die with their context).
    mutable uint32_t gpuId = 0;
    mutable uint64_t gpuOwner = 0;
    mutable uint64_t gpuRevision = 0;
    uint64_t revision = 1;
};

}  // namespace eng
