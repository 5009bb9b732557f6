/*
 * Keeps integers in one in-memory map; a lookup does not insert a missing key, and SetInt counts
 * even when it repeats the stored value.
 */
#include "engine/store/memory_store.h"

namespace eng {

int MemoryStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool MemoryStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryStore::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    ++sets_;
    ++unflushedSets_;
}

}  // namespace eng
