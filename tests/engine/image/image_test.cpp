/*
 * Checks decoding of PNG and JPEG bytes into RGBA pixels, and the refusal of broken, foreign or
 * oversized input. The helpers build pictures in memory with libpng and libjpeg, so a test knows
 * the exact colour and size it should get back. Broken cases are made by cutting or overwriting
 * such pictures, which keeps the rest of the bytes valid. A failed decode is expected to report a
 * reason, and the checks allow small channel differences where an encoding or conversion rounds.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/image/image.h"
#include "tests/support/png.h"

namespace {

bool Decode(const std::string& bytes, eng::Image& out, std::string& err, eng::ImageLimits lim = {}) {
    return eng::DecodeImage(bytes.data(), bytes.size(), out, err, lim);
}

// A w x h JPEG of one colour (grey when `components` is 1), baseline or progressive.
std::string SolidJpeg(int w, int h, int components, uint8_t r, uint8_t g, uint8_t b, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    // Set before the compressor is created, because creation already reports its errors through
    // it.
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    // A null buffer of size 0 makes libjpeg allocate the memory itself; it is ours to free
    // afterwards.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = components;
    // Must agree with input_components and be set before jpeg_set_defaults, which chooses its
    // settings from the colour space.
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // The picture is one colour, so this single row serves for every scanline.
    std::vector<uint8_t> row(static_cast<std::size_t>(w * components));
    for (std::size_t i = 0; i < row.size(); i += static_cast<std::size_t>(components)) {
        // A grey picture uses r alone; g and b are ignored.
        row[i] = r;
        if (components == 3) row[i + 1] = g, row[i + 2] = b;
    }
    // libjpeg advances next_scanline with each row written, which ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Buffer and size are final only after jpeg_finish_compress. The explicit size keeps zero
    // bytes in the copy.
    std::string out(reinterpret_cast<char*>(mem), size);
    std::free(mem);
    return out;
}

// A PNG in libpng's simplified `format` (grey, grey+alpha, RGB, 16-bit linear, ...) from RGBA pixels.
std::string PngAs(int w, int h, uint32_t rgba, png_uint_32 format) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(static_cast<std::size_t>(w * h * 4));
    // Red is the top byte: 0x10203040 becomes the bytes 10, 20, 30, 40.
    for (std::size_t i = 0; i < px.size(); i += 4)
        for (int k = 0; k < 4; ++k) px[i + k] = static_cast<uint8_t>(rgba >> (24 - 8 * k));
    // Converted to the wanted layout by reading it back in that format, then written.
    png_alloc_size_t n = 0;
    // With no buffer, the call only stores the needed size in n; the next call writes the file.
    png_image_write_to_memory(&img, nullptr, &n, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> rgbaPng(n);
    png_image_write_to_memory(&img, rgbaPng.data(), &n, 0, px.data(), 0, nullptr);
    png_image rd;
    std::memset(&rd, 0, sizeof rd);
    rd.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&rd, rgbaPng.data(), n);
    // Must follow the begin call, which fills in the file's own format. Replacing it makes the
    // finish call convert, and PNG_IMAGE_SIZE below depends on it.
    rd.format = format;
    std::vector<uint8_t> conv(PNG_IMAGE_SIZE(rd));
    png_image_finish_read(&rd, nullptr, conv.data(), 0, nullptr);
    png_image out;
    std::memset(&out, 0, sizeof out);
    out.version = PNG_IMAGE_VERSION;
    out.width = rd.width;
    out.height = rd.height;
    out.format = format;
    png_alloc_size_t m = 0;
    png_image_write_to_memory(&out, nullptr, &m, 0, conv.data(), 0, nullptr);
    std::string bytes(m, '\0');
    png_image_write_to_memory(&out, bytes.data(), &m, 0, conv.data(), 0, nullptr);
    bytes.resize(m);
    return bytes;
}

// Channel 0 is red and 3 is alpha. For 0x10203040 and k = 1 the shift is 16, which leaves 0x20.
int Channel(uint32_t px, int k) {
    return static_cast<int>((px >> (24 - 8 * k)) & 0xff);
}

TEST(ImageTest, DecodesPngToRgba) {
    const std::string png = test::SolidPng(3, 2, 0x10203040);
    eng::Image img;
    std::string err;
    ASSERT_TRUE(Decode(png, img, err)) << err;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    ASSERT_EQ(img.rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(img.Pixel(2, 1), 0x10203040u);
    // Column 3 is just outside a width of 3, and a pixel outside the picture reads as 0.
    EXPECT_EQ(img.Pixel(3, 0), 0u);
}

TEST(ImageTest, EveryPngLayoutBecomesRgba) {
    // A layout without colour or alpha can't return what it never stored, so its input has equal
    // channels or full alpha.
    struct Case {
        const char* name;
        png_uint_32 format;
        uint32_t in, want;
    } cases[] = {
        {"grey", PNG_FORMAT_GRAY, 0x808080ff, 0x808080ff},
        {"grey and alpha", PNG_FORMAT_GA, 0x40404080, 0x40404080},
        {"RGB", PNG_FORMAT_RGB, 0x102030ff, 0x102030ff},
        {"BGRA", PNG_FORMAT_BGRA, 0x10203040, 0x10203040},
        {"16-bit", PNG_FORMAT_LINEAR_RGB_ALPHA, 0xffffffff, 0xffffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Image img;
        std::string err;
        ASSERT_TRUE(Decode(PngAs(5, 3, c.in, c.format), img, err)) << err;
        ASSERT_EQ(img.width, 5);
        ASSERT_EQ(img.height, 3);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(Channel(img.Pixel(4, 2), k), Channel(c.want, k), 2) << k;
    }
}

TEST(ImageTest, DecodesJpegToRgba) {
    struct Case {
        const char* name;
        int components;
        bool progressive;
        // 200, 80, 40 is c8, 50, 28 in hex, and the alpha is ff because JPEG stores none.
        uint32_t want;
    } cases[] = {
        {"colour, baseline", 3, false, 0xc85028ff},
        {"colour, progressive", 3, true, 0xc85028ff},
        {"grey", 1, false, 0xc8c8c8ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Image img;
        std::string err;
        // Neither 19 nor 11 is a multiple of 8, so the blocks at the right and bottom edges are
        // only partly used.
        ASSERT_TRUE(Decode(SolidJpeg(19, 11, c.components, 200, 80, 40, c.progressive), img, err)) << err;
        ASSERT_EQ(img.width, 19);
        ASSERT_EQ(img.height, 11);
        ASSERT_EQ(img.rgba.size(), 19u * 11u * 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(Channel(img.Pixel(9, 5), k), Channel(c.want, k), 4) << k;
    }
}

TEST(ImageTest, RejectsWhatIsNotAPicture) {
    std::string png = test::SolidPng(8, 8, 0xff0000ff);
    std::string truncated = png.substr(0, png.size() / 2);
    std::string corruptBody = png;
    // The signature and IHDR chunk take 8 + 25 = 33 bytes and stay intact, as do the last 12, the
    // size of an IEND chunk. The header therefore reads well and the failure has to come from the
    // body.
    for (std::size_t i = 40; i < corruptBody.size() - 12; ++i) corruptBody[i] = static_cast<char>(0xA5);
    std::string jpeg = SolidJpeg(16, 16, 3, 1, 2, 3, false);
    // Enough for the start marker (2 bytes) and the JFIF segment (18), but no frame header.
    std::string jpegNoFrame = jpeg.substr(0, 20);
    std::string jpegCorrupt = jpeg;
    for (std::size_t i = jpeg.size() / 2; i < jpeg.size() - 2; ++i) jpegCorrupt[i] = static_cast<char>(0xFF);
    const std::string cases[] = {
        "",
        "<html>not found</html>",
        std::string(1000, '\0'),
        std::string("\x89PNG\r\n\x1a\n", 8),
        truncated,
        corruptBody,
        "BM",  // a bitmap signature alone
        std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0",
                    30),              // BMP: not taken
        "GIF89a\x01\0\x01\0\0\0\0;",  // GIF: not taken
        std::string("\xFF\xD8\xFF", 3),
        jpegNoFrame,
        jpegCorrupt.substr(0, jpeg.size() / 2 + 8),
    };
    for (const std::string& bytes : cases) {
        eng::Image img;
        std::string err;
        EXPECT_FALSE(Decode(bytes, img, err)) << bytes.size() << " bytes";
        EXPECT_FALSE(err.empty());
        EXPECT_TRUE(img.empty());
    }
}

TEST(ImageTest, RefusesPicturesBeyondTheLimitsBeforeDecoding) {
    eng::Image img;
    std::string err;
    EXPECT_FALSE(Decode(test::SolidPng(65, 1, 0), img, err, {64, 64}));
    EXPECT_NE(err.find("65x1 too large"), std::string::npos) << err;
    // Exactly 64 by 64 passes, so the limits are inclusive.
    EXPECT_TRUE(Decode(test::SolidPng(64, 64, 0), img, err, {64, 64})) << err;
    EXPECT_FALSE(Decode(SolidJpeg(10, 70, 3, 0, 0, 0, false), img, err, {64, 64}));
    EXPECT_NE(err.find("10x70 too large"), std::string::npos) << err;

    // Headers claiming 100000 x 100000 (PNG) and 65535 x 65535 (JPEG) pixels, with a body far
    // too short for that: refused from the header alone, as too large, not as broken.
    std::string png = test::SolidPng(4, 4, 0);
    // 100000 is 0x000186A0, stored high byte first as PNG does.
    const unsigned char big[4] = {0x00, 0x01, 0x86, 0xA0};
    // Width sits at byte 16, after the signature (8), chunk length (4) and type (4); height
    // follows at 20. The chunk's checksum is left as it was, so the size has to be refused ahead
    // of any checksum error.
    for (int i = 0; i < 4; ++i)
        png[16 + i] = static_cast<char>(big[i]), png[20 + i] = static_cast<char>(big[i]);
    EXPECT_FALSE(Decode(png, img, err));
    EXPECT_NE(err.find("100000x100000 too large"), std::string::npos) << err;
    EXPECT_TRUE(img.empty());

    std::string jpeg = SolidJpeg(8, 8, 3, 0, 0, 0, false);
    // FF C0 opens a baseline frame header, so the picture must not be progressive.
    const auto sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the marker (2), length (2) and precision (1) come height and width, two bytes each.
    // All FF makes both 65535.
    for (int i = 5; i <= 8; ++i) jpeg[sof + static_cast<std::size_t>(i)] = static_cast<char>(0xFF);
    EXPECT_FALSE(Decode(jpeg, img, err));
    EXPECT_NE(err.find("65535x65535 too large"), std::string::npos) << err;
}

TEST(ImageTest, ReadsTheSizeFromTheHeaderAlone) {
    int w = 0, h = 0;
    eng::ImageFormat f = eng::ImageFormat::Unknown;
    std::string err;
    const std::string png = test::SolidPng(7, 3, 0);
    // 24 bytes end right after the height: 8 signature, 8 chunk head, 4 width, 4 height.
    ASSERT_TRUE(eng::ReadImageInfo(png.data(), 24, w, h, f, err)) << err;
    EXPECT_EQ(f, eng::ImageFormat::Png);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    const std::string jpeg = SolidJpeg(9, 4, 3, 0, 0, 0, true);
    ASSERT_TRUE(eng::ReadImageInfo(jpeg.data(), jpeg.size(), w, h, f, err)) << err;
    EXPECT_EQ(f, eng::ImageFormat::Jpeg);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 4);
}

TEST(ImageTest, RefusesAFileOverTheByteLimitBeforeReadingIt) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "image_test_big.png";
    {
        // The inner scope closes the stream, so the whole file is on disk before it is loaded.
        std::ofstream out(file, std::ios::binary);
        // It begins with a valid PNG, so only the 4096 bytes of padding, over the limit of 1024,
        // can cause the refusal.
        out << test::SolidPng(2, 2, 0xffffffff) << std::string(4096, '\0');
    }
    eng::Image img;
    std::string err;
    eng::ImageLimits lim;
    lim.maxFileBytes = 1024;
    EXPECT_FALSE(eng::LoadImageFile(file, img, err, lim));
    EXPECT_NE(err.find("file too large"), std::string::npos) << err;
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    std::filesystem::remove(file);
}

// JPEG files found by fuzzing the decoder the game used before: they read past its Huffman tables
// (out of bounds, after free, uninitialised). Each must now decode or fail cleanly.
TEST(ImageTest, FuzzFoundJpegsDecodeOrFailCleanly) {
    const std::filesystem::path dir = std::filesystem::path(PH_SOURCE_DIR) / "tests/engine/image/regressions";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        eng::Image img;
        std::string err;
        const bool ok = Decode(bytes, img, err, {512, 512});
        SCOPED_TRACE(e.path().filename().string());
        if (ok) {
            EXPECT_EQ(img.rgba.size(),
                      static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
        } else {
            EXPECT_FALSE(err.empty());
            EXPECT_TRUE(img.empty());
        }
        ++files;
    }
    // Without a minimum, an empty folder would pass with nothing decoded.
    EXPECT_GE(files, 11);
}

}  // namespace
