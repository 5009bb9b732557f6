// Opens any bytes as the save file, as a start of the game does: read every key, change one,
// flush, open again. A file that cannot be used is moved aside byte for byte, never lost; a file
// of a newer format is left exactly as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/store/sqlite_store.h"

namespace fs = std::filesystem;

namespace {
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir =
        fs::temp_directory_path() / ("prankhouse-save-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = (dir / "save.db").string();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    auto s = eng::SqliteStore::Open(path);
    if (!s) {
        // Refused (a newer format): not touched.
        if (Slurp(path) != bytes) std::abort();
    } else {
        if (!s->movedAside().empty() && Slurp(s->movedAside()) != bytes) std::abort();
        for (const char* k : {"level", "levelUnlock", "coins", "score", "firstTimeReward"})
            (void)s->GetInt(k, 0);
        const int coins = s->GetInt("coins", 0) / 2 + 1;
        s->SetInt("coins", coins);
        s->Flush();
        s.reset();
        auto again = eng::SqliteStore::Open(path);
        // What was flushed is what the next start reads.
        if (!again || !again->movedAside().empty() || again->GetInt("coins", -1) != coins) std::abort();
    }
    fs::remove_all(dir, ec);
    return 0;
}
