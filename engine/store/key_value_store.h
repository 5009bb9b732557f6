#pragma once
// The persistent integer key-value store: the save data's home. Keys are case-sensitive strings;
// values are 32-bit signed integers. Main thread only.
//
// Backends: SqliteStore (one database file, durable at every Flush) and MemoryStore (tests,
// and the fallback when no file can be written). The store reports no errors to its callers:
// failures are logged and the game goes on with what it has.
#include <map>
#include <string>
#include <string_view>

namespace eng {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The stored value, or `defaultValue` when the key has none.
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Visible to GetInt at once; persistent after the next Flush.
    virtual void SetInt(std::string_view key, int value) = 0;
    // Writes every change since the last flush to persistent storage. When Flush returns, a
    // killed process (or a power cut, as far as the disk keeps its promises) loses none of them.
    virtual void Flush() = 0;
    // Removes every entry (all keys); persistent after the next Flush.
    virtual void DeleteAll() = 0;
    // Every entry as GetInt sees it, in key order (a replay starts from them; a run's digest
    // includes them).
    virtual std::map<std::string, int, std::less<>> Entries() const = 0;
};

}  // namespace eng
