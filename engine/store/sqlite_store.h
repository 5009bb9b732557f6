#pragma once
// The KeyValueStore on one SQLite database file. Entries are read once when the file is opened;
// sets go to memory and Flush commits them in one transaction with full sync, so a flushed change
// survives the process being killed.
//
// The file carries this store's application id. A file that cannot be read as a database, or is
// a database of something else, is never deleted: it is renamed aside ("save.db.bad-<time>"),
// one log line says so, and a fresh database starts with no entries (every key at its default).
// A file of a newer save format (its user_version above ours) is neither read nor changed: Open
// logs why and returns nullptr, so the run keeps no progress rather than overwrite it.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/store/key_value_store.h"

struct sqlite3;

namespace eng {

class SqliteStore final : public KeyValueStore {
public:
    // Opens or creates the database at `path` (its folder must exist). Returns nullptr (logged)
    // only when no database can be created there at all.
    static std::unique_ptr<SqliteStore> Open(const std::string& path);
    // Flushes what is left unflushed.
    ~SqliteStore() override;

    int GetInt(std::string_view key, int defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void Flush() override;
    void DeleteAll() override;
    std::map<std::string, int, std::less<>> Entries() const override { return values_; }

    const std::string& path() const { return path_; }
    // Where a bad file found at open was moved, "" when none was.
    const std::string& movedAside() const { return movedAside_; }

private:
    SqliteStore() = default;
    // Opens and reads the file; `badFile` tells a damaged or foreign file from other failures,
    // `newer` a file of a later save format.
    bool Load(std::string& why, bool& badFile, bool& newer);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string movedAside_;
    std::map<std::string, int, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool clearPending_ = false;
    bool failedLogged_ = false;
};

// The save data folder: $XDG_DATA_HOME/prankhouse when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/prankhouse.
std::string DefaultDataDir();

// Opens the save store in `dataDir` (created when missing; "" means DefaultDataDir()): the file
// `<dataDir>/save.db`. When no file can be used there, logs one line and returns a MemoryStore,
// so the game runs on with defaults.
std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& dataDir);

}  // namespace eng
