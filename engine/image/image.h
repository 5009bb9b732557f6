#pragma once
// Decoded pictures as plain RGBA pixels, ready to become a texture or to be compared in tests.
//
// Decoding accepts PNG and JPEG only and goes through libpng and libjpeg-turbo (Debian's
// maintained builds), so the same code is safe for the files we ship and for bytes off the
// network. The size is read from the header first and checked against the limits before any
// decoder runs or pixel memory is taken: a header that claims more is refused with "too large".
// No shared state: any thread may decode (the download thread decodes thumbnails).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    // The pixel at (x, y) as 0xRRGGBBAA; 0 outside the picture.
    uint32_t Pixel(int x, int y) const;
};

struct ImageLimits {
    int maxWidth = 4096;                   // pixels; a wider picture is refused; default 4096
    int maxHeight = 4096;                  // pixels; a taller picture is refused; default 4096
    std::size_t maxFileBytes = 64u << 20;  // bytes of encoded data (LoadImageFile); default 64 MiB
};

enum class ImageFormat { Unknown, Png, Jpeg };
// The format by its signature bytes (PNG: 89 50 4E 47 0D 0A 1A 0A; JPEG: FF D8 FF).
ImageFormat SniffImage(const void* data, std::size_t size);

// Reads only the header: size and format. False (with `error`) when it is no PNG or JPEG header.
bool ReadImageInfo(const void* data, std::size_t size, int& width, int& height, ImageFormat& format,
                   std::string& error);

// Decodes `size` bytes at `data` (PNG or JPEG; any bit depth, palette, grey, alpha, CMYK JPEG)
// to RGBA. Returns false and fills `error` on failure, and `out` is then empty. Messages:
//   "not an image"                                          neither signature
//   "picture 5000x20 too large (limit 4096x4096)"           from the header, before decoding
//   "not an image (PNG: ...)" / "not an image (JPEG: ...)"  the decoder's own reason
bool DecodeImage(const void* data, std::size_t size, Image& out, std::string& error,
                 const ImageLimits& limits = {});
// Reads and decodes a file; a file over limits.maxFileBytes is refused before it is read.
// Errors start with the path.
bool LoadImageFile(const std::filesystem::path& file, Image& out, std::string& error,
                   const ImageLimits& limits = {});

}  // namespace eng
