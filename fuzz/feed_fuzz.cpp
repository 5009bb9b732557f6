// Reads any bytes as the promotion feed is read: the document, its count and its games.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/xml/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::xml::Document doc;
    std::string error;
    if (!doc.Parse(std::string(reinterpret_cast<const char*>(data), size), error)) return 0;
    for (const auto& n : doc.SelectNodes("games/count")) (void)n.IntAttribute<int16_t>("id");
    for (const auto& n : doc.SelectNodes("games/game")) {
        (void)n.IntAttribute<int16_t>("id");
        for (const char* child : {"promoText", "thumbURL", "Link"}) (void)n.Child(child).Text();
    }
    return 0;
}
