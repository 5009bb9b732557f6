// Decodes any bytes as a downloaded picture would be (thumbnail limits), checking what comes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Image img;
    std::string error;
    const bool ok = eng::DecodeImage(data, size, img, error, {512, 512});
    if (ok && (img.width < 1 || img.height < 1 || img.width > 512 || img.height > 512 ||
               img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4))
        std::abort();
    if (!ok && (error.empty() || !img.empty())) std::abort();
    return 0;
}
