/*
 * Turns PNG and JPEG bytes into RGBA pixels. LoadImageFile checks the file size, reads the bytes
 * and hands them to DecodeImage, which parses the header by hand, judges the claimed size against
 * the limits and only then starts libpng or libjpeg. Each decoder checks the size again as it
 * parsed it itself, before pixel memory is taken. Failures come back as false plus a message, with
 * the output image reset to empty.
 */
#include "engine/image/image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <jpeglib.h>
#include <png.h>

namespace eng {

uint32_t Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Widened before multiplying, so a large picture can't overflow int. With width 4, pixel (1,
    // 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // The fields are public and `rgba` may be shorter than width and height promise, so the index
    // is checked against the buffer as well.
    if (i + 3 >= rgba.size()) return 0;
    return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
           rgba[i + 3];
}

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A JPEG that needs more scans than this is refused: each scan redecodes the whole picture, so a
// few kilobytes of crafted scans could otherwise keep the decoder busy for minutes.
constexpr int kMaxJpegScans = 500;

std::string TooLarge(long long w, long long h, const ImageLimits& limits) {
    return "picture " + std::to_string(w) + "x" + std::to_string(h) + " too large (limit " +
           std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + ")";
}

// Takes long long so that libpng's unsigned 32-bit sizes arrive unchanged instead of turning
// negative as int. Zero sizes don't fit either.
bool Fits(long long w, long long h, const ImageLimits& limits) {
    return w > 0 && h > 0 && w <= limits.maxWidth && h <= limits.maxHeight;
}

// Each byte is widened before its shift, so a top byte of 0x80 or more doesn't run into the sign
// bit of an int. Bytes 00 00 01 00 give 256.
uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// ---- PNG (libpng's simplified API: it keeps its own error handling inside) --------------------

bool DecodePng(const unsigned char* data, std::size_t size, Image& out, std::string& error,
               const ImageLimits& limits) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    // libpng requires a zeroed struct with the version set before the read begins; otherwise it
    // refuses the call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        error = std::string("not an image (PNG: ") + png.message + ")";
        png_image_free(&png);
        return false;
    }
    if (!Fits(png.width, png.height, limits)) {
        error = TooLarge(png.width, png.height, limits);
        png_image_free(&png);
        return false;
    }
    // Has to come after the header read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. From here libpng converts whatever the file holds to
    // 8-bit RGBA: 100x50 pixels need 20000 bytes.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, top one first. No background colour is needed
    // because the alpha channel is kept.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("not an image (PNG: ") + png.message + ")";
        png_image_free(&png);
        return false;
    }
    // `out` is touched only after a full decode. The successful finish call has already released
    // libpng's own state, so this path needs no png_image_free.
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba = std::move(pixels);
    return true;
}

// ---- JPEG (libjpeg-turbo; its errors come back here through longjmp) --------------------------

struct JpegError {
    // Must stay the first member: libjpeg only knows the address of `mgr`, and JpegFail casts that
    // back to the whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit doesn't return to it. The text is formatted first, while the
// decoder's state is still there to describe the error, and the jump then lands in DecodeJpegRaw.
[[noreturn]] void JpegFail(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}  // warnings (a truncated body decodes grey) are not logged

struct JpegProgress {
    // First member for the same reason as in JpegError: JpegScanGuard casts from it to reach
    // `error`.
    jpeg_progress_mgr mgr;
    JpegError* error;
};

// Called by libjpeg while it works. For a multi-scan picture, jpeg_start_decompress takes in the
// scans and reports progress on the way, so scan 501 ends the decode there, through the same jump
// as a decoder error.
void JpegScanGuard(j_common_ptr c) {
    auto* p = reinterpret_cast<JpegProgress*>(c->progress);
    if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxJpegScans) {
        std::snprintf(p->error->message, sizeof p->error->message, "more than %d scans", kMaxJpegScans);
        std::longjmp(p->error->jump, 1);
    }
}

// Only trivially destructible locals live between setjmp and the last longjmp, so the jump skips
// nothing; `out` is written through a reference. `tooLarge` tells a size refusal from a bad file.
bool DecodeJpegRaw(const unsigned char* data, std::size_t size, Image& out, const ImageLimits& limits,
                   JpegError& err, bool& tooLarge, long long& w, long long& h) {
    jpeg_decompress_struct cinfo;
    JpegProgress progress;
    // The error manager is set before the decompressor is created, because creation can already
    // fail through it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegQuiet;
    err.message[0] = '\0';
    // Returns 0 when armed here and non-zero when a callback jumps back, so this one branch cleans
    // up after a failure in the libjpeg calls below.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.mgr.progress_monitor = JpegScanGuard;
    progress.error = &err;
    // Set after jpeg_create_decompress, which clears the struct apart from its error manager and
    // client data.
    cinfo.progress = &progress.mgr;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    w = cinfo.image_width;
    h = cinfo.image_height;
    if (!Fits(w, h, limits)) {
        tooLarge = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Working memory (a progressive picture keeps all its coefficients): a bound on what a file
    // within the size limits needs; beyond it the decoder fails instead of allocating.
    cinfo.mem->max_memory_to_use = static_cast<long>(w * h * 16 + (16 << 20));
    // libjpeg doesn't convert CMYK to RGB, so such files (YCCK included) are taken as CMYK and
    // converted further down. Both output formats have four bytes per pixel, which lets them share
    // the buffer and row arithmetic.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    // The buffer below is sized from w, h and four components, so output of another shape would
    // write outside it.
    if (cinfo.output_components != 4 || cinfo.output_width != static_cast<JDIMENSION>(w) ||
        cinfo.output_height != static_cast<JDIMENSION>(h)) {
        std::snprintf(err.message, sizeof err.message, "unexpected output format");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are decoded straight into their place: at width 100, scanline 3 starts at byte
        // 1200.
        JSAMPROW row = out.rgba.data() +
                       static_cast<std::size_t>(cinfo.output_scanline) * static_cast<std::size_t>(w) * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;  // suspended: cannot happen from memory
    }
    const bool inverted = cinfo.saw_Adobe_marker;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (cmyk) {
        // Adobe's files store CMYK inverted; convert to RGB with full alpha.
        for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
            int c = out.rgba[i], m = out.rgba[i + 1], y = out.rgba[i + 2], k = out.rgba[i + 3];
            // Brings both conventions to 255 = no ink, so each colour is ink * black / 255. A
            // plain file's 0, 255, 255, 0 becomes 255, 0, 0, 255 and then pure red.
            if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            out.rgba[i] = static_cast<uint8_t>(c * k / 255);
            out.rgba[i + 1] = static_cast<uint8_t>(m * k / 255);
            out.rgba[i + 2] = static_cast<uint8_t>(y * k / 255);
            out.rgba[i + 3] = 255;
        }
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return true;
}

// Owns the error record and the size, outside the function that is jumped back into, so they can
// still be read after a failure. The image is reset because a decode that broke off midway leaves
// pixels in it.
bool DecodeJpeg(const unsigned char* data, std::size_t size, Image& out, std::string& error,
                const ImageLimits& limits) {
    JpegError err;
    bool tooLarge = false;
    long long w = 0, h = 0;
    if (DecodeJpegRaw(data, size, out, limits, err, tooLarge, w, h)) return true;
    out = Image{};
    error = tooLarge ? TooLarge(w, h, limits) : std::string("not an image (JPEG: ") + err.message + ")";
    return false;
}

bool JpegInfo(const unsigned char* data, std::size_t size, int& width, int& height, std::string& error) {
    // Walks the markers up to the first start-of-frame; no decoder state is needed for that.
    std::size_t i = 2;
    // Four bytes are a marker and its length field. The walk starts at 2, past the start-of-image
    // marker that SniffImage has matched.
    while (i + 4 <= size) {
        if (data[i] != 0xFF) break;
        const unsigned char marker = data[i + 1];
        // Extra 0xFF bytes may pad the space before a marker; step over one at a time.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        // The length counts its own two bytes, hence the minimum of 2. A segment at 2 with length
        // 16 puts the next marker at 20.
        const std::size_t len = (std::size_t{data[i + 2]} << 8) | data[i + 3];
        if (len < 2) break;
        // C4, C8 and CC lie in the same range but don't start a frame.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // Height and width follow the marker, the length and one precision byte, so they end
            // nine bytes after `i`.
            if (i + 9 > size || len < 7) break;
            height = (data[i + 5] << 8) | data[i + 6];
            width = (data[i + 7] << 8) | data[i + 8];
            return true;
        }
        i += 2 + len;
    }
    error = "not an image (JPEG: no frame header)";
    return false;
}

}  // namespace

ImageFormat SniffImage(const void* data, std::size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (!b) return ImageFormat::Unknown;
    if (size >= 8 && std::memcmp(b, kPngSignature, 8) == 0) return ImageFormat::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

bool ReadImageInfo(const void* data, std::size_t size, int& width, int& height, ImageFormat& format,
                   std::string& error) {
    const auto* b = static_cast<const unsigned char*>(data);
    format = SniffImage(data, size);
    width = height = 0;
    switch (format) {
        case ImageFormat::Png:
            // The first chunk must be IHDR: length 13, then width and height, big-endian.
            if (size < 24 || Be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) {
                error = "not an image (PNG: no IHDR)";
                return false;
            }
            // Larger values would turn negative in the int results.
            if (Be32(b + 16) > 0x7fffffffu || Be32(b + 20) > 0x7fffffffu) {
                error = "not an image (PNG: bad size)";
                return false;
            }
            width = static_cast<int>(Be32(b + 16));
            height = static_cast<int>(Be32(b + 20));
            return true;
        case ImageFormat::Jpeg:
            return JpegInfo(b, size, width, height, error);
        case ImageFormat::Unknown:
            break;
    }
    error = "not an image";
    return false;
}

bool DecodeImage(const void* data, std::size_t size, Image& out, std::string& error,
                 const ImageLimits& limits) {
    out = Image{};
    if (!data || size == 0) {
        error = "not an image (no data)";
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The header's claim is judged before a decoder is started.
    int w = 0, h = 0;
    ImageFormat format = ImageFormat::Unknown;
    if (!ReadImageInfo(data, size, w, h, format, error)) return false;
    // A JPEG frame header can carry a height of 0, which JpegInfo passes on as read.
    if (w <= 0 || h <= 0) {
        error = "not an image (no picture size in the header)";
        return false;
    }
    if (!Fits(w, h, limits)) {
        error = TooLarge(w, h, limits);
        return false;
    }
    const bool ok = format == ImageFormat::Png ? DecodePng(bytes, size, out, error, limits)
                                               : DecodeJpeg(bytes, size, out, error, limits);
    if (!ok) out = Image{};
    return ok;
}

bool LoadImageFile(const std::filesystem::path& file, Image& out, std::string& error,
                   const ImageLimits& limits) {
    out = Image{};
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + " (" + ec.message() + ")";
        return false;
    }
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits.maxFileBytes) {
        error = file.string() + ": file too large (" + std::to_string(size) + " bytes, limit " +
                std::to_string(limits.maxFileBytes) + ")";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buf(static_cast<std::size_t>(size));
    // A file that shrank since its size was taken gives a short read and fails here. An empty file
    // passes and is refused by DecodeImage as having no data.
    if (!in || !in.read(buf.data(), static_cast<std::streamsize>(buf.size()))) {
        error = "cannot read " + file.string();
        return false;
    }
    if (!DecodeImage(buf.data(), buf.size(), out, error, limits)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace eng
