#pragma once
// The one way RGBA8 pixels become a GL texture, for the renderer's textures and the UI's pictures
// and raw images. Needs a current GL context.
#include <cstdint>

namespace eng {

struct GlTextureOptions {
    bool repeat = true;   // wrap UVs outside 0..1 (false: clamp to the edge)
    bool smooth = true;   // linear filtering (false: nearest)
    bool mipmaps = true;  // with smooth: mipmaps, sampled nearest between levels (trilinear costs
                          // llvmpipe dearly)
};

// Uploads `width` x `height` RGBA8 pixels (rows top to bottom, tightly packed) into texture
// `existing`, or a new one when it is 0, and sets its sampling. Returns the texture's id.
uint32_t UploadGlTexture(int width, int height, const uint8_t* rgba, uint32_t existing,
                         const GlTextureOptions& options = {});

}  // namespace eng
