/*
 * Tests an integer key-value store kept in a SQLite file, mostly by writing, closing and opening
 * the same path again. Every test gets an empty folder, and several plant a damaged, foreign or
 * newer file there, as raw bytes or through plain SQL, before opening the store. The outcome is
 * then one of three: the file is used, it is renamed aside and a new one started, or it is refused
 * and left as it was. The last tests cover the layer above, which picks the folder and falls back
 * to memory when the file cannot be used.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "tests/support/abrupt_process.h"

namespace fs = std::filesystem;
using eng::SqliteStore;

namespace {

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ph_store_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string ReadAll(const fs::path& p) {
        // Binary mode keeps the bytes as they are, so two results can be compared to prove that a
        // file was not altered.
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Files in the folder other than the live database.
    std::vector<fs::path> Aside() const {
        // Matches on ".bad-" in the file name, so other files beside the database, such as a
        // journal, are not counted.
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".bad-") != std::string::npos) v.push_back(e.path());
        return v;
    }
    // Edits the database behind the store's back through a separate connection; the tests call it
    // while no store is open. A failed ASSERT leaves only this helper, and the calling test
    // carries on.
    void Sql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    fs::path dir_;
    std::string path_;
};

}  // namespace

TEST_F(SqliteStoreTest, RoundTripThroughTheFile) {
    {
        // The inner scope destroys the store, so the checks after it read from the file and not
        // from values still held in memory.
        auto s = SqliteStore::Open(path_);
        ASSERT_NE(s, nullptr);
        // Reading with a default must not create the key, which the next line checks.
        EXPECT_EQ(s->GetInt("coins", 7), 7);
        EXPECT_FALSE(s->HasKey("coins"));
        s->SetInt("coins", 120);
        s->SetInt("Coins", -3);  // keys are case-sensitive
        // The two ends of the int range would show any narrowing or sign error on the way through
        // the file.
        s->SetInt("min", INT_MIN);
        s->SetInt("max", INT_MAX);
        s->SetInt("coins", 125);                // the last set wins
        EXPECT_EQ(s->GetInt("coins", 0), 125);  // visible before the flush
        s->Flush();
        s->Flush();  // nothing new: no-op
    }
    auto s = SqliteStore::Open(path_);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("coins", 0), 125);
    EXPECT_EQ(s->GetInt("Coins", 0), -3);
    EXPECT_EQ(s->GetInt("min", 0), INT_MIN);
    EXPECT_EQ(s->GetInt("max", 0), INT_MAX);
    EXPECT_TRUE(Aside().empty());

    s->DeleteAll();
    EXPECT_FALSE(s->HasKey("coins"));
    s->SetInt("after", 1);  // a set after DeleteAll survives the same flush
    s->Flush();
    // The assignment below evaluates Open before it releases the old store, so without this reset
    // two stores would have the file open at once.
    s.reset();
    s = SqliteStore::Open(path_);
    EXPECT_FALSE(s->HasKey("coins"));
    EXPECT_FALSE(s->HasKey("max"));
    EXPECT_EQ(s->GetInt("after", 0), 1);
}

TEST_F(SqliteStoreTest, AFlushedSetSurvivesSigkill) {
    ASSERT_TRUE(test::RunInAbruptlyEndingProcess(
        [&] {
            auto s = SqliteStore::Open(path_);
            // A failed open is reported through the return value, which the outer assertion picks
            // up.
            if (!s) return false;
            s->SetInt("coins", 4242);
            s->Flush();
            return true;
        },
        test::Ending::Kill));
    auto s = SqliteStore::Open(path_);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("coins", 0), 4242);
    EXPECT_TRUE(Aside().empty());
}

// A file that is not ours is moved aside (content intact), and a fresh store starts with defaults.
TEST_F(SqliteStoreTest, UnreadableOrForeignFilesAreMovedAsideNotDeleted) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // The cases go from bytes that are no database, through a broken header, to valid databases
    // with the wrong contents. Each must be preserved, since it may be somebody's data.
    const std::vector<Case> cases = {
        {"garbage bytes",
         [&] {
             // The explicit length 23 covers the 21 printable characters and the two control
             // bytes.
             std::ofstream(path_, std::ios::binary)
                 << std::string("not a database at all\x01\x02", 23) << std::string(5000, 'x');
         }},
        {"truncated database header",
         [&] {
             // The length 16 is needed because the magic string ends in a NUL, which a plain C
             // string conversion would drop. With 84 more bytes the file is exactly 100 bytes
             // long, the size of a SQLite header with no page content after it.
             std::ofstream(path_, std::ios::binary)
                 << std::string("SQLite format 3\0", 16) << std::string(84, '\xff');
         }},
        {"another program's database",
         [&] { Sql("CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('keep me');"); }},
        {"our id but no entries table",
         [&] { Sql("PRAGMA application_id = 1346915158; CREATE TABLE other(x);"); }},
    };
    for (const auto& c : cases) {
        // Clears the files of the previous case, otherwise Aside() would find more than the one
        // file expected below.
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        c.make();
        // Has to be read before Open, which renames the file and puts a new one at the same path.
        const std::string before = ReadAll(path_);
        auto s = SqliteStore::Open(path_);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_FALSE(s->HasKey("coins")) << c.what;
        auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(s->movedAside(), aside[0].string()) << c.what;
        EXPECT_EQ(ReadAll(aside[0]), before) << c.what;
        s->SetInt("coins", 9);
        s->Flush();
        s.reset();
        s = SqliteStore::Open(path_);
        EXPECT_EQ(s->GetInt("coins", 0), 9) << c.what;
        // The second open finds the store's own file, so nothing is moved and the reported path is
        // empty.
        EXPECT_EQ(s->movedAside(), "") << c.what;
    }
}

// A save whose pages read but whose free-page map is damaged: every write to it fails. It is
// moved aside unchanged and a new file goes on with the values it held, so progress is kept.
TEST_F(SqliteStoreTest, ADamagedFileThatStillReadsIsReplacedKeepingItsValues) {
    const fs::path damaged = fs::path(PH_SOURCE_DIR) / "tests/engine/store/data/damaged_but_readable.db";
    // Works on a copy, because opening moves the file away and the stored sample must remain for
    // the next run.
    fs::copy_file(damaged, path_);
    const std::string before = ReadAll(path_);
    auto s = SqliteStore::Open(path_);
    ASSERT_NE(s, nullptr);
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), before);
    // 20 and 2 are the values inside the damaged sample; defaults of 0 would mean that they were
    // lost.
    EXPECT_EQ(s->GetInt("coins", 0), 20);
    EXPECT_EQ(s->GetInt("levelUnlock", 0), 2);
    s->SetInt("coins", 35);
    s->Flush();
    s.reset();
    s = SqliteStore::Open(path_);
    ASSERT_NE(s, nullptr);
    // The replacement is sound: it opens without being moved again and keeps both the new value
    // and the one carried over.
    EXPECT_EQ(s->movedAside(), "");
    EXPECT_EQ(s->GetInt("coins", 0), 35);
    EXPECT_EQ(s->GetInt("levelUnlock", 0), 2);
}

TEST_F(SqliteStoreTest, AFileOfANewerSaveFormatIsRefusedAndKeptUnchanged) {
    {
        auto s = eng::SqliteStore::Open(path_);
        ASSERT_NE(s, nullptr);
        s->SetInt("coins", 500);
        s->Flush();
    }
    // Raises the format number that SQLite keeps in the file itself; the tables and the saved 500
    // stay as they were.
    Sql("PRAGMA user_version = 2");
    const std::string before = ReadAll(path_);
    // Null, not a fresh store: replacing the file would cost the player a save that a newer
    // program can still read.
    EXPECT_EQ(eng::SqliteStore::Open(path_), nullptr);
    // The save store of the game then works in memory: nothing reaches the file.
    {
        auto store = eng::OpenSaveStore(dir_.string());
        ASSERT_NE(store, nullptr);
        // The file holds 500, so getting the default 0 shows that the store is not reading it.
        EXPECT_EQ(store->GetInt("coins", 0), 0);
        store->SetInt("coins", 1);
        store->Flush();
    }
    EXPECT_EQ(ReadAll(path_), before);
    EXPECT_TRUE(Aside().empty());
}

TEST_F(SqliteStoreTest, EntriesThatAreNotIntegersReadAsMissing) {
    {
        auto s = SqliteStore::Open(path_);
        s->SetInt("coins", 5);
        s->SetInt("level", 2);
        s->Flush();
    }
    // SQLite accepts values of different types in a column, so each row is legal there but not an
    // int: a text, a number above INT_MAX (2147483647) and a fraction. The key coins already
    // exists, hence OR REPLACE.
    Sql("INSERT OR REPLACE INTO kv VALUES('coins', 'lots'); INSERT INTO kv VALUES('big', 9999999999);"
        "INSERT INTO kv VALUES('half', 1.5);");
    auto s = SqliteStore::Open(path_);
    ASSERT_NE(s, nullptr);
    // The default -1 was not stored by anyone, so it can only mean that the entry was treated as
    // missing.
    EXPECT_EQ(s->GetInt("coins", -1), -1);
    EXPECT_EQ(s->GetInt("big", -1), -1);
    EXPECT_EQ(s->GetInt("half", -1), -1);
    EXPECT_EQ(s->GetInt("level", -1), 2);
    EXPECT_TRUE(Aside().empty());  // ours, only some entries unusable
}

TEST_F(SqliteStoreTest, KeysAreDataNotSql) {
    // Pasted into a quoted SQL literal, this key would end the string and drop the table; bound as
    // a value it is just an odd name.
    const std::string evil = "x'); DROP TABLE kv; --";
    {
        auto s = SqliteStore::Open(path_);
        s->SetInt(evil, 1);
        s->SetInt("coins", 2);
        s->Flush();
    }
    auto s = SqliteStore::Open(path_);
    EXPECT_EQ(s->GetInt(evil, 0), 1);
    EXPECT_EQ(s->GetInt("coins", 0), 2);
}

TEST_F(SqliteStoreTest, SaveStoreFolderAndDefaultLocation) {
    // Neither folder exists yet, so opening the store has to create both levels.
    const std::string nested = (dir_ / "a" / "b").string();
    {
        auto s = eng::OpenSaveStore(nested);
        s->SetInt("k", 3);
        s->Flush();
    }
    EXPECT_TRUE(fs::exists(nested + "/save.db"));
    EXPECT_EQ(eng::OpenSaveStore(nested)->GetInt("k", 0), 3);

    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because setenv may invalidate the pointer that getenv returned. Later
    // the pointer is only compared with null, to tell an unset variable from an empty one.
    const std::string keepXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(eng::DefaultDataDir(), "/tmp/xdg-test/prankhouse");
    // The XDG rules require absolute paths, so a relative value counts as unset and the default
    // under the home folder applies.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // The expected ending is 24 characters long; only the ending is compared because the home
    // folder differs between machines.
    EXPECT_EQ(eng::DefaultDataDir().substr(eng::DefaultDataDir().size() - 24), "/.local/share/prankhouse");
    if (oldXdg)
        setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(SqliteStoreTest, UnusableFolderFallsBackToMemory) {
    std::ofstream(dir_ / "file") << "x";
    auto s = eng::OpenSaveStore((dir_ / "file" / "sub").string());  // a file where a folder should be
    ASSERT_NE(s, nullptr);
    // Checks the concrete type, since a file store would answer the calls below in the same way.
    EXPECT_NE(dynamic_cast<eng::MemoryStore*>(s.get()), nullptr);
    s->SetInt("k", 1);
    s->Flush();
    EXPECT_EQ(s->GetInt("k", 0), 1);
}
