#pragma once
// An in-memory KeyValueStore: for tests and as the fallback when no save file can be written.
// Counts flushes so tests can see that a change was flushed.
#include <map>
#include <string>

#include "engine/store/key_value_store.h"

namespace eng {

class MemoryStore final : public KeyValueStore {
public:
    int GetInt(std::string_view key, int defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void Flush() override {
        ++flushes_;
        unflushedSets_ = 0;
    }
    void DeleteAll() override { values_.clear(); }
    std::map<std::string, int, std::less<>> Entries() const override { return values_; }

    int flushCount() const { return flushes_; }
    int setCount() const { return sets_; }
    // Sets since the last Flush.
    int unflushedSets() const { return unflushedSets_; }
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, int, std::less<>> values_;
    int flushes_ = 0, sets_ = 0, unflushedSets_ = 0;
};

}  // namespace eng
