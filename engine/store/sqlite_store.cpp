/*
 * Keeps the save data in a map in memory and mirrors it to an SQLite file. OpenSaveStore picks the
 * folder and calls SqliteStore::Open, which runs Load to check the file and read its rows into
 * values_. After that, reads use just the map, while SetInt and DeleteAll change it and note what
 * is pending in dirty_ and clearPending_. Flush writes the pending changes in one transaction, and
 * the destructor calls it a last time. When no file can be used, the caller gets a MemoryStore.
 */
#include "engine/store/sqlite_store.h"

#include "engine/core/paths.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/store/memory_store.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x50484b56;  // "PHKV": marks the file as this store's
constexpr int kSchemaVersion = 1;

bool Exec(sqlite3* db, const char* sql, std::string* why = nullptr) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && why) *why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// One integer from a single-value query; false on any error (a file that is not a database fails here).
bool QueryInt(sqlite3* db, const char* sql, long long& out, std::string& why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_ROW;
    if (ok)
        out = sqlite3_column_int64(st, 0);
    else
        why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

// Appends .bad- and the UTC time, then tries -1, -2 and so on while the name is taken, as when two
// files are moved within one second.
std::string AsideName(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".bad-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int i = 1; fs::exists(name, ec) && i < 1000; ++i) name = base + "-" + std::to_string(i);
    return name;
}

}  // namespace

// Makes at most two attempts: the first on the file as found, the second on a fresh one after a
// bad file was moved aside. Null means that no file could be used; db_ is closed by then, so the
// destructor has nothing to write.
std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path) {
    std::unique_ptr<SqliteStore> s(new SqliteStore());
    s->path_ = path;
    std::string why;
    // Values read from a damaged file (one that reads but would refuse writes): carried into the
    // fresh file that replaces it.
    std::map<std::string, int, std::less<>> salvaged;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool badFile = false, newer = false;
        if (s->Load(why, badFile, newer)) {
            if (!salvaged.empty()) {
                // Load does not mark what it reads as changed, so the salvaged values go through
                // SetInt to make Flush write them.
                for (const auto& [k, v] : salvaged) s->SetInt(k, v);
                s->Flush();
            }
            return s;
        }
        // Load leaves values_ filled just when the rows were read to the end and the later
        // integrity check failed; other bad files give an empty map here.
        if (badFile && attempt == 0) salvaged = s->values_;
        if (s->db_) {
            sqlite3_close(s->db_);
            s->db_ = nullptr;
        }
        if (newer) {
            log::Error(
                "save data file {} is not used: {}; it is left unchanged and this run keeps no progress",
                path, why);
            return nullptr;
        }
        std::error_code ec;
        // Only a file known to be unreadable or foreign is moved; a busy or unwritable one is left alone.
        if (attempt == 1 || !badFile || !fs::exists(path, ec)) break;
        // Not ours or unreadable: keep it, under another name, and start afresh.
        const std::string aside = AsideName(path);
        fs::rename(path, aside, ec);
        if (ec) {
            log::Error(
                "save data file {} is unusable ({}) and could not be moved aside ({}); using defaults "
                "without saving",
                path, why, ec.message());
            return nullptr;
        }
        // A journal left behind would match the new file's name, and SQLite could replay it into
        // the fresh database.
        for (const char* side : {"-journal", "-wal", "-shm"}) {
            std::error_code ec2;
            if (fs::exists(path + side, ec2)) fs::rename(path + side, aside + side, ec2);
        }
        s->movedAside_ = aside;
        s->values_.clear();
        if (salvaged.empty())
            log::Warn(
                "save data file {} is unreadable or not this game's ({}); moved it to {} and started "
                "with defaults",
                path, why, aside);
        else
            log::Warn(
                "save data file {} is damaged ({}); moved it to {} and started a new one with the {} "
                "values that could still be read",
                path, why, aside, salvaged.size());
    }
    log::Error("cannot create the save data file {} ({}); using defaults without saving", path, why);
    return nullptr;
}

// On failure the two flags steer Open: badFile has the file moved aside, newer leaves it and gives
// up, and with neither set (a busy file, for example) it is also left alone.
bool SqliteStore::Load(std::string& why, bool& badFile, bool& newer) {
    auto bad = [&] {
        // The mask drops the extended part of a result code: 267, a form of corruption, becomes
        // 11, SQLITE_CORRUPT.
        const int rc = sqlite3_errcode(db_) & 0xff;
        badFile = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
        return false;
    };
    std::error_code ec;
    // Asked before opening, since SQLITE_OPEN_CREATE can make the file; one of zero bytes counts
    // as new.
    const bool existed = fs::exists(path_, ec) && fs::file_size(path_, ec) > 0;
    if (sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    long long appId = 0, tables = 0;
    if (!QueryInt(db_, "PRAGMA application_id", appId, why)) return bad();
    if (!QueryInt(db_, "SELECT count(*) FROM sqlite_master", tables, why)) return bad();
    if (appId != kApplicationId) {
        // An id of 0 with no tables is a blank database and is taken over; id 0 with 3 tables
        // belongs to something else and is refused.
        if (existed && (appId != 0 || tables != 0)) {
            why = "a database of something else";
            badFile = true;
            return false;
        }
        // A new (or empty) file: make it ours.
        const std::string init = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                 "; PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                                 "; CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value "
                                 "INTEGER NOT NULL) WITHOUT ROWID;";
        if (!Exec(db_, init.c_str(), &why)) return bad();
    }
    // A file written by a newer build may mean something else by its entries: refused, untouched.
    long long schema = 0;
    if (!QueryInt(db_, "PRAGMA user_version", schema, why)) return bad();
    if (schema > kSchemaVersion) {
        why = "it was written by a newer version of the game (save format " + std::to_string(schema) +
              ", this one reads up to " + std::to_string(kSchemaVersion) + ")";
        newer = true;
        return false;
    }
    // Comes after the version check because setting the journal mode can write to the file. FULL
    // makes a commit wait for the disk and has to be set on each connection.
    if (!Exec(db_, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;", &why)) return bad();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &st, nullptr) != SQLITE_OK) {
        why = std::string("no entries table: ") + sqlite3_errmsg(db_);
        bad();
        badFile = true;  // marked as ours, but its table is gone
        return false;
    }
    int rc;
    int skipped = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        // The type is checked first because sqlite3_column_int64 would turn a text such as abc
        // into 0 rather than fail.
        if (!k || sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
            ++skipped;
            continue;
        }
        const long long v = sqlite3_column_int64(st, 1);
        if (v < INT_MIN || v > INT_MAX) {
            ++skipped;
            continue;
        }
        values_[reinterpret_cast<const char*>(k)] = static_cast<int>(v);
    }
    sqlite3_finalize(st);
    // An error ended the loop midway: the partial rows are dropped, so Open salvages nothing from
    // them.
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        values_.clear();
        return bad();
    }
    // A file can read well and still be damaged so that every later write fails (and a run's
    // progress would be lost): checked once here, the values read are kept by the caller.
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    // The argument 1 stops the check at the first fault found; a sound file gives the single row
    // ok. Any other verdict leaves values_ filled for Open to salvage.
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        verdict = t ? reinterpret_cast<const char*>(t) : "";
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(check);
    if (verdict != "ok") {
        why = "damaged: " + verdict;
        badFile = true;
        return false;
    }
    if (skipped)
        log::Warn("save data {}: {} entries that are not 32-bit integers were ignored (their defaults apply)",
                  path_, skipped);
    return true;
}

SqliteStore::~SqliteStore() {
    Flush();
    if (db_) sqlite3_close(db_);
}

int SqliteStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SqliteStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Only the key is noted as changed; Flush looks the value up, so setting 1 and then 2 before a
// flush stores 2.
void SqliteStore::SetInt(std::string_view key, int value) {
    auto [it, inserted] = values_.insert_or_assign(std::string(key), value);
    dirty_.insert(it->first);
}

// Earlier sets need no writing any more. Flush deletes the rows before it inserts, so a key set
// after this call survives.
void SqliteStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearPending_ = true;
}

// Does nothing when no change is pending. The pending marks are cleared only after COMMIT
// succeeds, so a failure at any step leaves them for the next call.
void SqliteStore::Flush() {
    if (!db_ || (dirty_.empty() && !clearPending_)) return;
    std::string why;
    bool ok = Exec(db_, "BEGIN IMMEDIATE", &why);
    if (ok && clearPending_) ok = Exec(db_, "DELETE FROM kv", &why);
    if (ok && !dirty_.empty()) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &st,
                                nullptr) == SQLITE_OK;
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            auto v = values_.find(*it);
            if (v == values_.end()) continue;
            // SQLITE_STATIC means SQLite keeps the pointer without copying, so the key must stay
            // in place through the step; the loop leaves dirty_ unchanged.
            sqlite3_bind_text(st, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, v->second);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        if (!ok) why = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
    }
    if (ok) ok = Exec(db_, "COMMIT", &why);
    if (!ok) {
        // Undoes a partial delete or insert and ends the transaction; if it stayed open, the next
        // BEGIN would fail.
        Exec(db_, "ROLLBACK");
        // Kept dirty: the next flush tries again. Logged once until a flush succeeds.
        if (!failedLogged_)
            log::Error("save data {} could not be written ({}); will retry at the next save", path_, why);
        failedLogged_ = true;
        return;
    }
    failedLogged_ = false;
    dirty_.clear();
    clearPending_ = false;
}

std::string DefaultDataDir() {
    const std::string dir = UserFolders(PathsEnvironment::FromProcess()).data;
    return dir.empty() ? "./.local/share/prankhouse" : dir;
}

// Never returns null: if the folder cannot be made or Open fails, a MemoryStore takes its place
// and its values end with the process.
std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& dataDir) {
    const std::string dir = dataDir.empty() ? DefaultDataDir() : dataDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log::Error("cannot create the save data folder {} ({}); progress will not be kept", dir,
                   ec.message());
        return std::make_unique<MemoryStore>();
    }
    if (auto s = SqliteStore::Open(dir + "/save.db")) {
        log::Info("save data: {}", s->path());
        return s;
    }
    return std::make_unique<MemoryStore>();
}

}  // namespace eng
